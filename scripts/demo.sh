#!/usr/bin/env bash
# Builds the programs and converts the project's sample image: sample.td0 -> sample.dsk,
# then back with sarnik -> sample-again.td0, in build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target pelvor sarnik make_sample
mkdir -p build/demo
cd build/demo
rm -f sample.td0 sample.dsk sample-again.td0
../release/samples/make_sample sample.td0
../release/pelvor/pelvor sample.td0
../release/sarnik/sarnik -t=1 -h=2 -c=40 -n=9 -s=512 sample.dsk sample-again.td0
echo
echo "Files in build/demo:"
ls -l
