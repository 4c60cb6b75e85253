# The package preset "deb": the programs of the preset "install".
set(TD_CONFIGURE_PRESET install)
include("${CMAKE_CURRENT_LIST_DIR}/Configured.cmake")
