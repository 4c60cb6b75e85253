# nlohmann-json (header-only, Debian's nlohmann-json3-dev) for pelvor's JSON form. A cross build
# sees it through a folder of the build's own that holds that library alone, never the host's
# other headers.
find_path(TD_JSON_INCLUDE_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT TD_JSON_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found (TD_JSON_INCLUDE_DIR): install nlohmann-json3-dev")
endif()
set(td_json_dir ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${td_json_dir})
file(CREATE_LINK ${TD_JSON_INCLUDE_DIR}/nlohmann ${td_json_dir}/nlohmann SYMBOLIC)
add_library(td_json INTERFACE)
add_library(td::json ALIAS td_json)
target_include_directories(td_json SYSTEM INTERFACE ${td_json_dir})
