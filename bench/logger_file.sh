# Sourced by the fit benchmarks: logger_file N FILE writes a logger's file of N
# points, x with 4 decimals in [0, 10), y a cubic with noise, 6 decimals, a
# header line (the same file for the same N).
logger_file() {
  awk -v n="$1" 'BEGIN {
    srand(7); print "x,y"
    for (i = 0; i < n; i++) {
      x = 10 * rand(); noise = (rand() + rand() + rand() - 1.5) / 2
      printf "%.4f,%.6f\n", x, 1.5 + 0.8 * x - 0.3 * x * x + 0.02 * x * x * x + noise
    } }' > "$2"
}
