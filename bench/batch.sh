#!/bin/sh
# Whole archives: copies of the corpus's small images converted by one run with --output-dir,
# against the same images converted one process each, by xargs on every core and by a loop on one.
# Prints the median wall-clock time of each way over the rounds and the two ratios.
#
#   bench/batch.sh PELVOR CORPUS [COPIES] [ROUNDS]
set -eu

if [ $# -lt 2 ]; then
  echo "usage: $0 PELVOR CORPUS [COPIES] [ROUNDS]" >&2
  exit 2
fi
pelvor=$(realpath "$1")
corpus=$2
copies=${3:-500}
rounds=${4:-5}
cores=$(nproc)
small="plain/sector_test_360k.td0 adv/sector_test_360k.td0 plain/td215.td0 adv/td215.td0 plain/td105.td0 old/td105.td0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
i=0
while [ "$i" -lt "$copies" ]; do
  for image in $small; do
    [ "$i" -lt "$copies" ] || break
    cp "$corpus/$image" "$work/in/$(printf %04d "$i")-$(echo "$image" | tr / -)"
    i=$((i + 1))
  done
done

# One core for the sequential ways, where the system can pin a process and its children.
one_core=""
if command -v taskset >/dev/null 2>&1; then one_core="taskset -c 0"; fi

batch_all() { "$pelvor" --force --output-dir="$work/out" "$work"/in/*.td0 >/dev/null; }
xargs_all() { ls "$work"/in/*.td0 | xargs -P"$cores" -n1 "$pelvor" --force >/dev/null; }
batch_one() { $one_core "$pelvor" --force --jobs=1 --output-dir="$work/out" "$work"/in/*.td0 >/dev/null; }
loop_one() { $one_core sh -c 'for f in "$@"; do "$0" --force "$f" || exit 1; done' "$pelvor" "$work"/in/*.td0 >/dev/null; }

# Seconds of one run of a way, from a fresh state: no output yet.
seconds() {
  rm -rf "$work/out" "$work"/in/*.dsk
  start=$(date +%s%N)
  status=0
  "$1" || status=$?
  end=$(date +%s%N)
  # A batch whose images warn ends with 2, as a single run does; anything else is a failure.
  if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
    echo "$1 failed with status $status" >&2
    exit 1
  fi
  echo "$(( (end - start) / 1000000 ))"
}

median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

a="" b="" c="" d=""
round=0
while [ "$round" -lt "$rounds" ]; do
  a="$a $(seconds batch_all)"
  b="$b $(seconds xargs_all)"
  c="$c $(seconds batch_one)"
  d="$d $(seconds loop_one)"
  round=$((round + 1))
done
ma=$(echo "$a" | median)
mb=$(echo "$b" | median)
mc=$(echo "$c" | median)
md=$(echo "$d" | median)

echo "$copies images, $cores cores, median of $rounds rounds (ms):"
echo "  pelvor --output-dir, all cores:    $ma"
echo "  xargs -P$cores, one process each:    $mb"
echo "  speed-up over xargs:               $(awk "BEGIN { printf \"%.2f\", $mb / $ma }")"
echo "  pelvor --output-dir --jobs=1${one_core:+, one core}: $mc"
echo "  loop of single runs${one_core:+, one core}:       $md"
echo "  speed-up over the loop:            $(awk "BEGIN { printf \"%.2f\", $md / $mc }")"
