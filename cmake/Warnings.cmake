# One INTERFACE target that carries the project's warning flags. Warnings are errors with
# TD_WERROR, which every preset turns on.
add_library(td_warnings INTERFACE)
add_library(td::warnings ALIAS td_warnings)
if(MSVC)
  target_compile_options(td_warnings INTERFACE /W4 $<$<BOOL:${TD_WERROR}>:/WX>)
else()
  target_compile_options(td_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wcast-qual -Wundef
    $<$<BOOL:${TD_WERROR}>:-Werror>)
endif()
