#!/usr/bin/env bash
# Checks what no compiler does: formatting, and that the services never reach
# into a frontend. Also usable as a pre-commit hook.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# The services and the workflow stand on the virtual PC only.
if grep -rnE '#include "platform/(terminal|window|redirected|headless)/' \
    src/workflow src/console src/keyboard src/graphics; then
  echo "lint: a service includes a frontend header" >&2
  status=1
fi

# The features beside the screens (points import, report) stand on the
# workflow; the workflow and the services know nothing of them.
if grep -rnE '#include "(import|report|plot)/' src/workflow src/console src/keyboard src/graphics src/platform; then
  echo "lint: the workflow or a service includes a feature beside the screens" >&2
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
