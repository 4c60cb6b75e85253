#!/usr/bin/env bash
# Builds the packages a user installs and checks what they hold: the Debian package (the programs,
# their manual pages, changelog and copyright; lintian must find no error in it) and, with
# "windows", also the .zip of the Windows build (the two .exe files and the README for Windows,
# with CR LF line ends).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Runs a step quietly; shows what it printed when it fails.
quiet() {
  local log
  log=$(mktemp)
  "$@" >"$log" 2>&1 || { cat "$log"; rm -f "$log"; exit 1; }
  rm -f "$log"
}

# Fails unless the listing holds every named path.
expect() {
  local listing=$1; shift
  for path in "$@"; do
    grep -q -- "$path\$" <<<"$listing" || { echo "missing from the package: $path"; echo "$listing"; exit 1; }
  done
}

# Every page reads without a warning in the C locale (an ASCII terminal, where the Russian texts
# are transliterated) and in the Russian one.
for locale in C ru_RU.UTF-8; do
  # man falls back to C in a locale that is not there, which would check nothing.
  [ "$(LC_ALL=$locale locale charmap 2>/dev/null)" != ANSI_X3.4-1968 ] || [ "$locale" = C ] ||
    { echo "the locale $locale is missing: generate it to check the manual pages in it"; exit 1; }
  for page in man/*.1 man/ru/*.1; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page ($locale): $warnings"; exit 1; }
  done
done

quiet cmake --preset install
quiet cmake --build --preset install -j "$jobs"
quiet cpack --preset deb
deb=$(ls build/install/teledisk-tools_*.deb)
expect "$(dpkg-deb -c "$deb")" ./usr/bin/pelvor ./usr/bin/sarnik \
  ./usr/share/man/man1/pelvor.1.gz ./usr/share/man/man1/sarnik.1.gz \
  ./usr/share/man/ru/man1/pelvor.1.gz ./usr/share/man/ru/man1/sarnik.1.gz \
  ./usr/share/doc/teledisk-tools/changelog.gz ./usr/share/doc/teledisk-tools/copyright
# An error fails the build; the warnings and notes that remain are shown.
lint_status=0
lint=$(lintian --fail-on error --info "$deb" 2>&1) || lint_status=$?
grep -v '^running with root privileges' <<<"$lint" || true
[ $lint_status -eq 0 ] || { echo "lintian finds errors in $deb"; exit 1; }
echo "Debian package: $deb"

if [ "${1:-}" = windows ]; then
  quiet cmake --preset windows
  quiet cmake --build --preset windows -j "$jobs"
  quiet cpack --preset zip
  zip=$(ls build/windows/teledisk-tools-*-win32.zip)
  expect "$(unzip -l "$zip")" /pelvor.exe /sarnik.exe /README.txt
  if unzip -p "$zip" '*/README.txt' | grep -q -v $'\r$'; then
    echo "README.txt in $zip has a line end without CR"
    exit 1
  fi
  echo "Windows package: $zip"
fi
