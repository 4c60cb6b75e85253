#!/usr/bin/env bash
# Builds the programs and converts the project's sample image in build/demo/: sample.td0 ->
# sample.dsk with pelvor, back with sarnik -> sample-again.td0, and that again with pelvor ->
# sample-again.dsk, which must hold the same bytes as sample.dsk.
set -euo pipefail
cd "$(dirname "$0")/.."
log=build/demo-build.log
mkdir -p build
echo "Building (log in $log) ..."
if ! { cmake --preset install && cmake --build --preset install -j "$(nproc)" --target pelvor sarnik make_sample; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
bin=../install
mkdir -p build/demo
cd build/demo
rm -f sample.td0 sample.dsk sample-again.td0 sample-again.dsk
"$bin/samples/make_sample" sample.td0
echo "\$ pelvor sample.td0"
"$bin/pelvor/pelvor" sample.td0
echo
echo "\$ sarnik -t=1 -h=2 -c=40 -n=9 -s=512 sample.dsk sample-again.td0"
"$bin/sarnik/sarnik" -t=1 -h=2 -c=40 -n=9 -s=512 sample.dsk sample-again.td0
"$bin/pelvor/pelvor" sample-again.td0 >/dev/null
echo
if cmp -s sample.dsk sample-again.dsk; then
  echo "Round trip checked: sample-again.td0 gives back the $(stat -c %s sample.dsk) bytes of sample.dsk."
else
  echo "Round trip FAILED: sample-again.dsk differs from sample.dsk."
  exit 1
fi
