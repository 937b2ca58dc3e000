#!/usr/bin/env bash
# polyreg fit's outputs of two builds compared byte for byte: every number of
# polyreg fit is the same on every processor (exact, 60-digit MPFR, or doubles
# in a fixed order; no long double), so the native build and a cross build run
# under qemu-user write the same text, JSON, CSV, order table, values read
# back, code and plot (but the glyphs' outlines, FreeType's own).
# Usage: tools/compare-fit.sh NATIVE CROSS [EMULATOR]
#   tools/compare-fit.sh build/polyreg build-arm64/polyreg qemu-aarch64
set -euo pipefail
cd "$(dirname "$0")/.."
native=$1
cross=$2
emulator=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A few points spread over six hundred decades, and a noisy wave.
printf '1e-300,1\n1e-100,2\n1,3\n1e100,4\n1e300,5\n2e200,2\n' > "$work/spread.csv"
for i in $(seq 0 29); do
  printf '%s %s\n' "$i" "$(( (i * 37 % 23) - 11 + i * (30 - i) / 10 ))"
done > "$work/wave.txt"

cases=(
  "--order 10 tests/fit/nist/Filip.csv"
  "--order auto --format json tests/fit/nist/Filip.csv"
  "--orders 0-10 --format csv tests/fit/nist/Pontius.csv"
  "--order 5 --predict 1.5,7,13.25 --inverse 3,8 tests/fit/nist/Wampler4.csv"
  "--order 2 --level 1e-20 --predict 5 --inverse 10 tests/fit/nist/Pontius.csv"
  "--order 10 --export c tests/fit/nist/Filip.csv"
  "--order 4 --export python WORK/spread.csv"
  "--order 4 --predict 1,1e100,0.1 --inverse 4,2.5 --format json WORK/spread.csv"
  "--order auto --predict 3,17.5 --inverse 0,20 WORK/wave.txt"
  "--order 7 --plot WORK/plot.svg WORK/wave.txt"
)
drawing_only='
import re, sys
def drawing(path):
    return re.sub(r"<symbol[^>]*>.*?</symbol>", "", open(path).read(), flags=re.S)
sys.exit(drawing(sys.argv[1]) != drawing(sys.argv[2]))
'
failed=0
for case in "${cases[@]}"; do
  arguments=${case//WORK/$work}
  # shellcheck disable=SC2086  # the arguments split on blanks
  "$native" fit $arguments > "$work/native.out" 2>&1 || true
  [ -f "$work/plot.svg" ] && mv "$work/plot.svg" "$work/native.svg"
  # shellcheck disable=SC2086
  $emulator "$cross" fit $arguments > "$work/cross.out" 2>&1 || true
  [ -f "$work/plot.svg" ] && mv "$work/plot.svg" "$work/cross.svg"
  if ! cmp -s "$work/native.out" "$work/cross.out"; then
    echo "compare-fit: polyreg fit $case differs:"
    diff "$work/native.out" "$work/cross.out" | head -n 20
    failed=1
  fi
  # The glyphs' outlines are FreeType's, whose last digits differ between
  # processors: the plot is compared without them (its curves, points, bands,
  # ticks and the placing of every text).
  if [ -f "$work/native.svg" ] &&
    ! /usr/bin/python3 -c "$drawing_only" "$work/native.svg" "$work/cross.svg"; then
    echo "compare-fit: the plot of polyreg fit $case differs"
    failed=1
  fi
  rm -f "$work/native.svg" "$work/cross.svg"
done
[ "$failed" = 0 ] && echo "compare-fit: ${#cases[@]} cases the same"
exit "$failed"
