#!/usr/bin/env bash
# A library includes headers of its own folder and of the folders below it,
# never of one above: the order is GAME_SOURCE_DIRS in the root
# CMakeLists.txt (lowest first, tools/ last); bench/ and tests/ sit above
# everything. Prints each include that reaches upward and fails when there
# is one.
set -euo pipefail
cd "$(dirname "$0")/.."

dirs=$(awk '/^set\(GAME_SOURCE_DIRS/ { p = 1; next } p && /^\)/ { exit } p { print $1 }' CMakeLists.txt)
[ -n "$dirs" ] || {
  echo "check-includes: no GAME_SOURCE_DIRS in CMakeLists.txt"
  exit 1
}

git ls-files -z --cached --others --exclude-standard -- '*.h' '*.hpp' '*.c' '*.cpp' '*.inl' |
  xargs -0 awk -v dirs="$dirs" '
    BEGIN {
      n = split(dirs, list, "\n")
      for (i = 1; i <= n; i++)
        level[list[i]] = i
      level["bench"] = n + 1
      level["tests"] = n + 1
      bad = 0
    }
    # The listed folder a path lies in (the longest that holds it), or "".
    function folder(path,   best, k) {
      best = ""
      for (k in level)
        if (index(path, k "/") == 1 && length(k) > length(best))
          best = k
      return best
    }
    FNR == 1 {
      own = folder(FILENAME)
      if (own == "") {
        printf "%s: lies in no folder of GAME_SOURCE_DIRS, bench/ or tests/\n", FILENAME
        bad = 1
      }
    }
    own != "" && /^[ \t]*#[ \t]*include[ \t]*["<]/ {
      header = $0
      sub(/^[^"<]*["<]/, "", header)
      sub(/[">].*$/, "", header)
      target = folder(header)
      if (target != "" && level[target] > level[own]) {
        printf "%s:%d: %s\n  %s (%s/) is above %s/\n", FILENAME, FNR, $0, header, target, own
        bad = 1
      }
    }
    END { exit bad }
  ' || {
  echo "check-includes: a library includes a header of a folder above it (order: GAME_SOURCE_DIRS in CMakeLists.txt)"
  exit 1
}
echo "check-includes: no upward include"
