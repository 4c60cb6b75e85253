# Read by cpack through the package presets: configures the preset's build folder first when no
# configure has made it yet, then reads the CPack settings that configure wrote there. The build
# itself runs as part of packaging (CPack's preinstall step).
get_filename_component(td_source "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(td_build "${td_source}/build/${TD_CONFIGURE_PRESET}")
if(NOT EXISTS "${td_build}/CPackConfig.cmake")
  message(STATUS "No configured build in ${td_build}: running cmake --preset ${TD_CONFIGURE_PRESET}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --preset "${TD_CONFIGURE_PRESET}"
                  WORKING_DIRECTORY "${td_source}" RESULT_VARIABLE td_failed)
  if(td_failed)
    message(FATAL_ERROR "Configuring the build failed (above); run 'cmake --preset ${TD_CONFIGURE_PRESET}', "
                        "fix what it reports, then package again")
  endif()
endif()
include("${td_build}/CPackConfig.cmake")
