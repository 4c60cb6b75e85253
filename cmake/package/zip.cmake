# The package preset "zip": the programs of the preset "windows".
set(TD_CONFIGURE_PRESET windows)
include("${CMAKE_CURRENT_LIST_DIR}/Configured.cmake")
