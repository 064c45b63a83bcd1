#!/usr/bin/env bash
# Formats every tracked C++ file with the pinned clang-format, as .clang-format
# at the root says. With --check nothing is changed: the files that differ
# are named and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=clang-format-14
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.c')
[ ${#files[@]} -gt 0 ] || exit 0
if [ "${1:-}" = "--check" ]; then
  # One clang-format run per batch of files; a file that differs shows up as
  # "<file>:<line>:<col>: error: code should be clang-formatted".
  out=$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 40 "$FORMAT" --dry-run -Werror 2>&1 || true)
  mapfile -t bad < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<< "$out" | cut -d: -f1 | sort -u)
  if [ ${#bad[@]} -gt 0 ]; then
    echo "format: these files differ from .clang-format (run: bash scripts/format.sh):"
    printf '  %s\n' "${bad[@]}"
    exit 1
  fi
  echo "format: ${#files[@]} files clean"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 "$FORMAT" -i
fi
