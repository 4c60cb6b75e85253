#!/usr/bin/env bash
# Cross-builds the Windows programs with mingw-w64 and runs the program-level tests against them
# under wine, whose prefix lives in the test build's folder. Extra arguments go to the configure
# step of the test build (for example -DTD_REQUIRE_CORPUS=ON, as CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake --preset windows
cmake --build --preset windows -j "$jobs"
# Both programs must be large-address-aware 32-bit console programs that load no DLL beyond
# Windows itself.
for exe in build/windows/bin/pelvor.exe build/windows/bin/sarnik.exe; do
  headers=$(i686-w64-mingw32-objdump -p "$exe")
  grep -q '^Magic.*(PE32)$' <<<"$headers" || { echo "$exe: not a 32-bit program" >&2; exit 1; }
  grep -q '^Subsystem.*(Windows CUI)$' <<<"$headers" || { echo "$exe: not a console program" >&2; exit 1; }
  # The flag that lets a 32-bit program use more than 2 GB on a 64-bit Windows.
  grep -q '^[[:space:]]*large address aware$' <<<"$headers" || { echo "$exe: not large-address-aware" >&2; exit 1; }
  foreign=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | grep -viE '^(kernel32|user32|msvcrt|advapi32)\.dll$' || true)
  [ -z "$foreign" ] || { echo "$exe needs DLLs beyond Windows: $foreign" >&2; exit 1; }
done
cmake --preset windows-tests "$@"
cmake --build --preset windows-tests -j "$jobs"
ctest --preset windows -j "$jobs"
# The unit tests as 32-bit Windows code.
cmake --preset windows-unit "$@"
cmake --build --preset windows-unit -j "$jobs"
ctest --preset windows-unit -j "$jobs"
