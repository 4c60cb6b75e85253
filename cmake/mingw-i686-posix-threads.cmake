# The same cross compiler with its POSIX thread model, for the unit tests: GoogleTest needs
# std::mutex, which GCC's Win32 thread model lacks. The programs keep the default compiler.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)  # GoogleTest's build enables C too
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
