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

# rank FILE-OR-INCLUDE-PATH: the index of the library folder holding it (longest prefix), or -1.
rank() {
  local path=$1 best=-1 bestlen=0 i
  for i in "${!order[@]}"; do
    local dir=${order[$i]}/
    if [[ $path == "$dir"* ]] && [ ${#dir} -gt $bestlen ]; then best=$i; bestlen=${#dir}; fi
  done
  echo "$best"
}

app_rank=$(rank app/x)
failures=0
while IFS= read -r -d '' file; do
  top=${file%%/*}
  case $top in tests|benchmarks|fuzz|content|cmake|build*) continue ;; esac
  if [ "$top" = tools ]; then
    for t in $whole_game_tools; do [[ $file == "$t"/* ]] && continue 2; done
    limit=$app_rank # anything below app/
    own=-2
    label=tools
  else
    own=$(rank "$file")
    [ "$own" -ge 0 ] || continue
    [ "$own" -eq "$app_rank" ] && continue
    limit=$own
    label=${order[$own]}
  fi
  while IFS=: read -r line inc; do
    target=$(rank "$inc")
    [ "$target" -ge 0 ] || continue
    if [ "$target" -eq "$own" ] || [ "$target" -lt "$limit" ]; then
      # The longest prefix decides, so engine/ may not reach up but engine/math/ is below it.
      continue
    fi
    echo "$file:$line: includes \"$inc\" (${order[$target]}/ is not below $label/ in the library order)"
    failures=$((failures + 1))
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(git ls-files -z --cached --others --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.c' '*.inl')

if [ $failures -gt 0 ]; then
  echo "check-layering: $failures include(s) break the library order of CMakeLists.txt" >&2
  exit 1
fi
echo "check-layering: every include follows the library order (${order[*]})"
