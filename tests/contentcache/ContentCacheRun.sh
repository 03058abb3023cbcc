#!/usr/bin/env bash
# One case of the content cache's checks: a scratch step (a tool script that counts its runs and writes
# its input and arguments to its output) run through the cache script in scratch clones under WORK.
# Usage: ContentCacheRun.sh CASE CACHE_SCRIPT WORK; exits 1 with the reason on the first check that fails.
set -uo pipefail
case_name=$1 script=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
runs=$work/runs
echo 0 >"$runs"

fail() { echo "FAILED: $*" >&2; exit 1; }

# A clone at $1 with the tool and an input; its build folder inside.
make_clone() {
  mkdir -p "$1/tools" "$1/content" "$1/build/assets"
  cat >"$1/tools/tool.sh" <<TOOL
#!/usr/bin/env bash
# counts its run, then writes its input and its arguments to its output (status \${STATUS:-0})
echo \$(( \$(cat "$runs") + 1 )) >"$runs"
{ cat "\$1"; echo "\${@:3}"; head -c "\${PAD:-0}" /dev/zero; } >"\$2"
exit \${STATUS:-0}
TOOL
  chmod +x "$1/tools/tool.sh"
  echo "the pitch's grass" >"$1/content/grass.txt"
}

# Runs the step in clone $1 with the tool's extra arguments $2..; prints nothing, keeps its status and
# standard error (in $work/stderr).
step() {
  local clone=$1
  shift
  (cd "$clone/build" && "$script" "$clone" "$clone/build" --out "$clone/build/assets/grass.bin" \
    --in "$clone/content/grass.txt" --run "$clone/tools/tool.sh" "$clone/content/grass.txt" \
    "$clone/build/assets/grass.bin" "$@") 2>"$work/stderr"
}

runs() { cat "$runs"; }
expect_runs() { [ "$(runs)" = "$1" ] || fail "$2: the tool ran $(runs) times in all, $1 expected"; }
entries() { find "$work/cache" -mindepth 3 -maxdepth 3 -name complete 2>/dev/null | wc -l; }
# The entry whose output was made with the tool's argument $1 (its output's second line).
entry_of() {
  for e in "$work"/cache/*/*; do
    [ "$(tar -xOf "$e/outputs.tar" | sed -n 2p)" = "$1" ] && echo "$e"
  done
}

a=$work/a/src b=$work/b/src
make_clone "$a"
make_clone "$b"

case $case_name in
NoCacheRunsEveryStep)
  unset ELEVEN_CONTENT_CACHE
  step "$a" x || fail "the step failed"
  step "$a" x || fail "the step failed"
  expect_runs 2 "without a cache every step runs"
  [ -f "$a/build/assets/grass.bin" ] || fail "no output"
  ;;
AHitInAnotherCloneRestoresTheSameBytes)
  export ELEVEN_CONTENT_CACHE=$work/cache
  step "$a" x || fail "the first step failed"
  expect_runs 1 "the first step"
  [ "$(entries)" = 1 ] || fail "the first step left $(entries) entries, 1 expected"
  # Another clone at another path, its output not made yet: served from the cache, the same bytes.
  step "$b" x || fail "the second clone's step failed"
  expect_runs 1 "the second clone's step, whose clone differs only in its path"
  cmp -s "$a/build/assets/grass.bin" "$b/build/assets/grass.bin" || fail "the restored output differs"
  [ -z "$(cat "$work/stderr")" ] || fail "a hit said something: $(cat "$work/stderr")"
  ;;
AChangedInputToolOrCommandRunsTheStep)
  export ELEVEN_CONTENT_CACHE=$work/cache
  step "$a" x || fail "the first step failed"
  echo "the pitch's grass, cut short" >"$b/content/grass.txt"
  step "$b" x || fail "the step failed"
  expect_runs 2 "another input's bytes"
  grep -q "cut short" "$b/build/assets/grass.bin" || fail "the output is not made from the changed input"
  make_clone "$b"
  echo "# another version of the tool" >>"$b/tools/tool.sh"
  step "$b" x || fail "the step failed"
  expect_runs 3 "another tool's bytes"
  make_clone "$b"
  step "$b" y || fail "the step failed"
  expect_runs 4 "another command"
  grep -q "^y$" "$b/build/assets/grass.bin" || fail "the output is not the other command's"
  ;;
ABrokenEntryRunsTheStep)
  export ELEVEN_CONTENT_CACHE=$work/cache
  step "$a" x || fail "the first step failed"
  for tar in "$work"/cache/*/*/outputs.tar; do echo "not an archive" >"$tar"; done
  step "$b" x || fail "the step over a broken entry failed"
  expect_runs 2 "a broken entry"
  cmp -s "$a/build/assets/grass.bin" "$b/build/assets/grass.bin" || fail "the output differs"
  grep -q "cannot be read" "$work/stderr" || fail "no word of the broken entry: $(cat "$work/stderr")"
  ;;
AFailingStepKeepsItsStatusAndLeavesNoEntry)
  export ELEVEN_CONTENT_CACHE=$work/cache
  STATUS=3 step "$a" x
  status=$?
  [ "$status" = 3 ] || fail "the failing tool's status 3 came back as $status"
  [ "$(entries)" = 0 ] || fail "a failed step left $(entries) entries"
  step "$a" x || fail "the step failed"
  expect_runs 2 "a step after a failure"
  ;;
ACacheThatCannotBeWrittenCostsOnlyTheCache)
  echo "a file where the cache's folder should be" >"$work/cache"
  export ELEVEN_CONTENT_CACHE=$work/cache
  step "$a" x || fail "the step failed as its outputs could not be kept"
  expect_runs 1 "an unwritable cache"
  [ -f "$a/build/assets/grass.bin" ] || fail "no output"
  [ "$(grep -c "could not be kept" "$work/stderr")" = 1 ] || fail "not one line on standard error: $(cat "$work/stderr")"
  ;;
PruningDropsOldEntriesThenTheOldestBeyondTheLimit)
  export ELEVEN_CONTENT_CACHE=$work/cache
  # Three entries of 1.5 MB: x's unused for eight days, y's for a day, z's used just now.
  for arg in x y z; do
    PAD=1500000 step "$a" $arg || fail "the step failed"
  done
  [ "$(entries)" = 3 ] || fail "three steps left $(entries) entries"
  x=$(entry_of x) y=$(entry_of y) z=$(entry_of z)
  [ -n "$x" ] && [ -n "$y" ] && [ -n "$z" ] || fail "an entry is missing"
  touch -d "8 days ago" "$x/complete"
  touch -d "1 day ago" "$y/complete"
  "$script" --prune || fail "pruning failed"
  [ ! -e "$x" ] && [ -e "$y" ] && [ -e "$z" ] || fail "a week's pruning did not drop only the entry unused for eight days"
  # Room for 2 MB: the entry used longest ago goes, the one used last stays.
  ELEVEN_CONTENT_CACHE_MB=2 "$script" --prune || fail "pruning failed"
  [ ! -e "$y" ] && [ -e "$z" ] || fail "pruning to 2 MB did not drop the entry used longest ago"
  # A hit counts as a use: it keeps its entry's time fresh.
  before=$(stat -c %Y "$z/complete")
  touch -d "3 days ago" "$z/complete"
  PAD=1500000 step "$b" z || fail "the step failed"
  expect_runs 3 "a hit"
  [ "$(stat -c %Y "$z/complete")" -ge "$before" ] || fail "a hit did not mark its entry used"
  ;;
*)
  fail "no case $case_name"
  ;;
esac
echo "ok: $case_name"
