#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 and runs the program-level tests against them
# under wine, whose prefix lives in the test build's folder. Extra arguments go to the configure
# step of the test build (for example -DTD_REQUIRE_CORPUS=ON, as CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset windows
cmake --build --preset windows -j "$jobs"
cmake --preset windows-tests "$@"
cmake --build --preset windows-tests -j "$jobs"
ctest --preset windows -j "$jobs"
