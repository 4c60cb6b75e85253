#!/usr/bin/env bash
# Builds and runs the whole test suite twice: the release build, then under AddressSanitizer
# and UndefinedBehaviorSanitizer. Extra arguments go to the CMake configure step
# (for example -DTD_REQUIRE_CORPUS=ON, as CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in release sanitize; do
  echo "=== $preset ==="
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
