#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (cmake -DPOLYREG_FUZZ=ON) for a
# bounded time, all at the same time, each from its seed corpus in
# tests/fuzz/corpus/NAME/. Usage: tools/fuzz.sh [BUILD_DIR] [SECONDS].
# What a target finds is kept in BUILD_DIR/fuzz/ (NAME-crash-..., with the
# target's log NAME.log), and the script fails; the corpus grown on the way
# stays there too, so that a later run goes on from it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-50}
out=$build/fuzz
mkdir -p "$out"

names=()
pids=()
for target in "$build"/tests/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$out/corpus-$name"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$out/$name-" "$out/corpus-$name" "tests/fuzz/corpus/$name" \
    >"$out/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build/tests/fuzz" >&2
  exit 1
fi

status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'number_of_executed_units: [0-9]*' "$out/$name.log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $name: ${runs:-?} inputs in ${seconds} s, nothing found"
  else
    echo "fuzz: $name found a fault (input and log in $out):" >&2
    tail -n 40 "$out/$name.log" >&2
    status=1
  fi
done
exit $status
