#!/usr/bin/env bash
# Times side by side in one run, the commands taking turns (bench_start_timer,
# bench/start_timer.cpp: no shell, blocks of runs in turn, medians of RUNS runs
# each):
#   - a whole scripted session of polyreg: 49 points, order 10 and 100
#     evaluations of the polynomial read from a file, the transcript discarded;
#   - another curve-fitting tool fitting a polynomial of degree 10 to the same
#     49 points by least squares;
#   - polyreg --version;
#   - a C++ program that only prints a line (bench/print_line.cpp, built with
#     the same compiler and flags).
# Builds polyreg for release in build-release/ first. Needs the packages of
# tools/install-deps.sh --tests --bench. Usage: bench/startup.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-300}
build=$PWD/build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DPOLYREG_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "${POLYREG_JOBS:-6}" --target polyreg bench_print_line bench_start_timer >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 49 points on a cubic with a little noise, x from -2.4 to 2.4.
points='BEGIN { for (i = 1; i <= 49; i++) { x = (i - 25) / 10;
                  y = 1 + x - 0.5 * x * x + 0.1 * x * x * x + 0.01 * ((i * 7) % 5 - 2);
                  printf FORMAT, x, y } }'
awk -v FORMAT='%.2f,%.4f\r' "$points" > session.in
printf '0,0\r10\r ' >> session.in
awk 'BEGIN { for (i = 1; i <= 100; i++) printf "y%.3f\r", (i - 50) / 20; printf "e" }' >> session.in
awk -v FORMAT='%.2f %.4f\n' "$points" > points.dat
cat > fit.gp <<'GP'
set fit quiet
set fit logfile '/dev/null'
f(x) = a0 + x*(a1 + x*(a2 + x*(a3 + x*(a4 + x*(a5 + x*(a6 + x*(a7 + x*(a8 + x*(a9 + x*a10)))))))))
a0 = a1 = a2 = a3 = a4 = a5 = a6 = a7 = a8 = a9 = a10 = 1
fit f(x) 'points.dat' using 1:2 via a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10
print a0, a10
GP

program=$build/polyreg
if [ "$("$program" < session.in | grep -c '^Y (')" -ne 100 ]; then
  echo "startup.sh: the session did not reach its 100 evaluations" >&2
  exit 1
fi
echo "coefficients 0 and 10, for comparison:"
"$program" < session.in | grep -E '^ +(0|10) ' || true
gnuplot fit.gp

"$build/bench/bench_start_timer" "$runs" 3 \
  "polyreg session" session.in "$program" \; \
  "gnuplot fit" /dev/null gnuplot fit.gp \; \
  "polyreg --version" /dev/null "$program" --version \; \
  "print a line" /dev/null "$build/bench/bench_print_line" > results.txt
grep -v '^median ' results.txt
# The goals, on the medians (steadier than the means on a shared machine).
read -r -a medians <<< "$(awk '$1 == "median" { print $NF }' results.txt | tr '\n' ' ')"
awk -v session="${medians[0]}" -v fit="${medians[1]}" -v version="${medians[2]}" -v line="${medians[3]}" \
  'BEGIN {
     printf "session / fit:          %.3f  (goal: at most 0.1)\n", session / fit
     printf "session - --version:    %.2f ms  (goal: at most 2 ms)\n", session - version
     printf "--version / print line: %.2f  (goal: at most 1.5)\n", version / line
   }'
