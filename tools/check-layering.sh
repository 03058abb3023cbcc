#!/usr/bin/env bash
# Checks the library order of the top CMakeLists.txt against every project #include: a library's folder
# may include only its own folder and the libraries listed before it. Run by ./test; prints each
# offending file:line and exits 1.
# tests/, benchmarks/ and fuzz/ may include anything; tools/ anything but app/, except the tools that
# drive the whole game headless (listed in whole_game_tools); app/ everything.
set -euo pipefail
cd "$(dirname "$0")/.."

whole_game_tools="tools/matchsim tools/menuscript tools/matchplay tools/behaviourtrace"

# The libraries' folders, lowest first, as the top CMakeLists.txt adds them.
mapfile -t order < <(sed -n '/^# Subsystem libraries, lowest first/,/^add_subdirectory(tools)/s/^add_subdirectory(\([^)]*\))$/\1/p' CMakeLists.txt)
[ ${#order[@]} -gt 0 ] || { echo "check-layering: no library list found in CMakeLists.txt" >&2; exit 1; }
[ "${order[-1]}" = "tools" ] && unset 'order[-1]'

# The sources are listed from the tree itself, so the check reads the same files in a clone, an unpacked
# archive or a copy without git. Hidden folders (editor caches) are left out, as the build leaves them.
roots=()
for dir in "${order[@]}" tools; do
  top=${dir%%/*}
  [ -d "$top" ] || { echo "check-layering: $top/, named in CMakeLists.txt, is not in the tree" >&2; exit 1; }
  [[ " ${roots[*]} " == *" $top "* ]] || roots+=("$top")
done
mapfile -d '' -t files < <(find "${roots[@]}" -name '.*' -prune -o -type f \( -name '*.h' -o -name '*.hpp' \
  -o -name '*.cpp' -o -name '*.c' -o -name '*.inl' \) -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-layering: no source files found under ${roots[*]}/; nothing was checked" >&2
  exit 1
fi

# Every project include as FILE:LINE:PATH, in one pass (a process per include is minutes on a busy machine).
# grep exits 1 when no file has one, which the count below reports; 2 is a file it could not read.
includes=$(grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- "${files[@]}") || [ $? -eq 1 ] ||
  { echo "check-layering: could not read every source file" >&2; exit 1; }
includes=$(sed 's/^\([^:]*\):\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2:\3/' <<<"$includes")
count=$(grep -c . <<<"$includes" || true)
if [ "$count" -eq 0 ]; then
  echo "check-layering: no project #include found in ${#files[@]} source files; nothing was checked" >&2
  exit 1
fi

status=0
awk -F: -v order="${order[*]}" -v tools="$whole_game_tools" '
  BEGIN {
    n = split(order, lib, " ")
    split(tools, whole, " ")
  }
  # The index (0-based) of the library folder holding PATH (longest prefix), or -1.
  function rank(path,   i, best, bestlen, dir) {
    best = -1; bestlen = 0
    for (i = 1; i <= n; ++i) {
      dir = lib[i] "/"
      if (substr(path, 1, length(dir)) == dir && length(dir) > bestlen) { best = i - 1; bestlen = length(dir) }
    }
    return best
  }
  BEGIN { app_rank = rank("app/x") }
  {
    file = $1; line = $2; inc = $3
    top = file; sub(/\/.*/, "", top)
    if (top == "tests" || top == "benchmarks" || top == "fuzz" || top == "content" || top == "cmake" || top ~ /^build/)
      next
    if (top == "tools") {
      for (t in whole) if (substr(file, 1, length(whole[t]) + 1) == whole[t] "/") next
      limit = app_rank; own = -2; label = "tools"
    } else {
      own = rank(file)
      if (own < 0 || own == app_rank) next
      limit = own; label = lib[own + 1]
    }
    target = rank(inc)
    if (target < 0) next
    # The longest prefix decides, so engine/ may not reach up but engine/math/ is below it.
    if (target == own || target < limit) next
    printf "%s:%s: includes \"%s\" (%s/ is not below %s/ in the library order)\n", file, line, inc, lib[target + 1], label
    ++failures
  }
  END {
    if (failures > 0) {
      printf "check-layering: %d include(s) break the library order of CMakeLists.txt\n", failures > "/dev/stderr"
      exit 1
    }
  }' <<<"$includes" || status=1
[ $status -eq 0 ] || exit 1
echo "check-layering: all $count includes of ${#files[@]} files follow the library order (${order[*]})"
