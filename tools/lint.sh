#!/usr/bin/env bash
# Checks what no compiler does: formatting, and that every include keeps the
# direction of the layers (docs/architecture.md). The build enforces the same
# directions through each library's include folder; this check also names the
# rule broken. Also usable as a pre-commit hook.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# The quoted includes of the files directly in src/$1.
includes() {
  find src/$1 -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/: \1/'
}

# forbid FOLDER PATTERN MESSAGE: fails when a file of FOLDER includes a header
# whose path matches PATTERN (an extended regular expression).
forbid() {
  local found
  found=$(includes "$1" | grep -E ": ($2)\$" || true)
  if [ -n "$found" ]; then
    echo "$found" >&2
    echo "lint: $3" >&2
    status=1
  fi
}

services='console|keyboard|graphics|services'
features='import|report|plot|fit|program|exact'
frontend='frontends/'
frontends=$(find src/frontends -mindepth 1 -maxdepth 1 -type d -printf '%P\n' | sort)

# The virtual PC is the bottom layer: it includes nothing above it, and it
# knows no frontend.
forbid platform "($services|workflow|$features)/.*" "the platform includes a layer above it"
forbid platform "$frontend.*" "the platform includes a frontend"
for name in $frontends; do
  forbid "frontends/$name" "($services|workflow|$features)/.*" \
    "a frontend includes a layer above the platform"
  # What two frontends share belongs to the platform (the terminal's settings
  # and their restore, which the redirected frontend's keyboard also uses).
  others=$(printf '%s\n' $frontends | grep -vx "$name" | paste -sd '|')
  if [ -n "$others" ]; then
    forbid "frontends/$name" "frontends/($others)/.*" "a frontend includes another frontend"
  fi
done

# What the standard library lacks somewhere (portable/) is below everything:
# it includes nothing of the program's.
forbid portable "(extended|platform|frontends|$services|workflow|$features|web)/.*" \
  "the portable layer includes something of the program's"

# The x87 extended format in software is arithmetic alone: it includes
# nothing of the program's but the portable layer.
forbid extended "(platform|frontends|$services|workflow|$features)/.*" "the extended type includes a layer"

# The exact engine is arithmetic alone, shared by every face: it includes
# nothing of the program's but itself.
forbid exact "(extended|platform|frontends|$services|workflow|import|report|plot|fit|program)/.*" \
  "the exact engine includes something of the program's"

# The services stand on the virtual PC only, in their own order: the console
# at the bottom, the keyboard and the graphics screen over it, the Services
# record over all three.
for name in console keyboard graphics services; do
  forbid "$name" "$frontend.*" "a service includes a frontend header"
  forbid "$name" "(workflow|$features)/.*" "a service includes the workflow or a feature"
done
forbid console "(keyboard|graphics|services)/.*" "the console includes a service above it"
forbid keyboard "(graphics|services)/.*" "the keyboard includes a service beside or above it"
forbid graphics "(keyboard|services)/.*" "the graphics screen includes a service beside or above it"

# The workflow works through the services; the features beside the screens
# stand on the workflow and the workflow knows nothing of them.
forbid workflow "$frontend.*" "the workflow includes a frontend header"
forbid workflow "($features)/.*" "the workflow includes a feature beside the screens"
for name in import report plot; do
  forbid "$name" "$frontend.*" "a feature beside the screens includes a frontend header"
done

# The batch fit command stands beside the screens: it uses the exact
# arithmetic, the plot's interface and the platform's file output, never the
# workflow, a service, a frontend or the program; and no other feature uses it.
forbid fit "$frontend.*" "the fit command includes a frontend header"
forbid fit "(workflow|$services|program)/.*" "the fit command includes the screens or the program"
for name in import report plot exact; do
  forbid "$name" "fit/.*" "a feature includes the fit command"
done

# The browser's faces (src/web/) stand at the top beside main.cpp: they
# compose the session or the fit for a page or node, and nothing includes them.
for name in platform portable extended exact console keyboard graphics services workflow import \
  report plot fit program python $(printf 'frontends/%s ' $frontends); do
  forbid "$name" "web/.*" "a layer includes the browser's faces"
done

# The Python module is a face of the batch fit: it uses the exact engine, the
# fit command's reader, options and writers, never the screens or the
# program; and nothing of the program uses it.
forbid python "$frontend.*" "the Python module includes a frontend header"
forbid python "(workflow|$services|program|import)/.*" \
  "the Python module includes the screens or the program"
for name in platform portable extended exact console keyboard graphics services workflow import \
  report plot fit program web $(printf 'frontends/%s ' $frontends); do
  forbid "$name" "python/.*" "a part of the program includes the Python module"
done

# Includes are rooted at src/.
if grep -rnE --exclude-dir=node_modules '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\.?/' src tests \
  bench; then
  echo "lint: an include climbs out of its folder; name it from src/ or tests/" >&2
  status=1
fi

# The build commands given to users and run by the scripts build on every core:
# a serial build of the test suite takes minutes.
serial=$(grep -nHE 'cmake --build' README.md bench/README.md tools/check.sh bench/*.sh |
  grep -vE 'cmake --build [^&|;]*(-j|--parallel)' || true)
if [ -n "$serial" ]; then
  echo "$serial" >&2
  echo "lint: a build command builds serially; give it -j \"\$(nproc)\"" >&2
  status=1
fi

# Formatting, where clang-format is installed.
if command -v clang-format >/dev/null; then
  files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || true)
  if [ -n "$files" ] && ! clang-format --dry-run --Werror $files 2>/dev/null; then
    echo "lint: files need clang-format (run: clang-format -i \$(git ls-files '*.cpp' '*.h'))" >&2
    status=1
  fi
fi
exit $status
