#!/usr/bin/env bash
# Runs one content step of the build, or takes its outputs from the content cache: the folder named by
# ELEVEN_CONTENT_CACHE (unset or empty: the step just runs), shared by every clone on this machine.
# Usage: content-cache.sh SOURCE_DIR BUILD_DIR --out OUTPUT... --in INPUT... --run COMMAND... [--then COMMAND...]
#        content-cache.sh --prune
#
# A step's key is its commands, its working folder and the bytes of every input (the files it depends
# on, and every existing file its commands name but their outputs, the tool's program included), with
# this clone's source and build folders written as placeholders: so a fresh clone whose tools came whole
# from the compiler cache makes the same key, and a changed tool or source makes another. The outputs
# are stored under the key, as one archive, once the commands succeed and every output exists; an entry
# appears under its key only whole (renamed into place), so two builds at once never see a part of one.
set -euo pipefail

if [ "${1:-}" = --prune ]; then
  # Drops the entries no build has used for a week, then the least recently used ones while the cache
  # holds more than ELEVEN_CONTENT_CACHE_MB megabytes (default 3000; a whole content build is some 300).
  cache=${ELEVEN_CONTENT_CACHE:-}
  [ -n "$cache" ] && [ -d "$cache" ] || exit 0
  find "$cache" -mindepth 3 -maxdepth 3 -name complete -mtime +7 -printf '%h\n' | xargs -r rm -rf
  limit=$(( ${ELEVEN_CONTENT_CACHE_MB:-3000} * 1024 ))
  used=$(du -sk "$cache" | cut -f1)
  if [ "$used" -gt "$limit" ]; then
    find "$cache" -mindepth 3 -maxdepth 3 -name complete -printf '%T@ %h\n' | sort -n | while read -r _ entry; do
      [ "$used" -gt "$limit" ] || break
      used=$(( used - $(du -sk "$entry" | cut -f1) ))
      rm -rf "$entry"
    done
  fi
  exit 0
fi

source_dir=$1 build_dir=$2
shift 2
outputs=() inputs=() commands=() part=""
for arg in "$@"; do
  if [ "$part" = run ]; then
    commands+=("$arg")
    continue
  fi
  case $arg in
    --out | --in | --run) part=${arg#--} ;;
    *)
      case $part in
        out) outputs+=("$arg") ;;
        in) inputs+=("$arg") ;;
        *) echo "content-cache: '$arg' before --out" >&2; exit 2 ;;
      esac
      ;;
  esac
done
[ ${#outputs[@]} -gt 0 ] && [ ${#commands[@]} -gt 0 ] || { echo "content-cache: a step needs --out and --run" >&2; exit 2; }

run_commands() { # each command in turn, separated by --then
  local command=()
  for arg in "${commands[@]}" --then; do
    if [ "$arg" = --then ]; then
      [ ${#command[@]} -eq 0 ] || "${command[@]}"
      command=()
    else
      command+=("$arg")
    fi
  done
}

cache=${ELEVEN_CONTENT_CACHE:-}
if [ -z "$cache" ]; then
  run_commands
  exit 0
fi

# The file a word of a command names, for -DNAME=FILE as well.
named_file() {
  local word=$1
  [[ $word == -D*=* ]] && word=${word#*=}
  [ -f "$word" ] && printf '%s' "$word"
}

files=()
for input in "${inputs[@]}"; do
  [ -f "$input" ] && files+=("$input")
done
declare -A is_output=()
for output in "${outputs[@]}"; do
  is_output[$output]=1
done
for arg in "${commands[@]}"; do
  file=$(named_file "$arg") || continue
  [ -z "${is_output[$file]:-}" ] && files+=("$file") # an output left by an earlier build is no input
done
text=$(
  echo "content step 2"
  echo "$PWD"
  printf 'run %s\n' "${commands[@]}"
  printf 'out %s\n' "${outputs[@]}"
  printf 'in %s\n' "${inputs[@]}"
  [ ${#files[@]} -eq 0 ] || sha256sum -- "${files[@]}"
)
# This clone's folders as placeholders: the build folder (inside the clone) first.
text=${text//"$build_dir"/@BUILD}
text=${text//"$source_dir"/@SOURCE}
key=$(printf '%s' "$text" | sha256sum | cut -c1-64)
entry=$cache/${key:0:2}/$key

# The outputs from the build folder, which holds every output of a step this script caches.
relative=()
for output in "${outputs[@]}"; do
  [[ $output == "$build_dir"/* ]] && relative+=("${output#"$build_dir"/}")
done

if [ ${#relative[@]} -eq ${#outputs[@]} ] && [ -f "$entry/complete" ]; then
  # Written with the time of now (-m), as a step that ran now would leave them. A build stopped during
  # this leaves the step unfinished in Ninja's log, so the next build runs it again. An entry that
  # cannot be read makes the step run.
  if tar -x -m -f "$entry/outputs.tar" -C "$build_dir"; then
    touch "$entry/complete" 2>/dev/null || true # the entries used last are the ones a pruning keeps
    exit 0
  fi
  echo "content-cache: the kept outputs in $entry cannot be read; the step runs" >&2
fi

# Keeps the outputs under the step's key; a cache that cannot take them costs only the cache.
store_outputs() {
  local staging=""
  mkdir -p "$cache/${key:0:2}" && staging=$(mktemp -d "$cache/${key:0:2}/.new.XXXXXX") &&
    tar -c -f "$staging/outputs.tar" -C "$build_dir" -- "${relative[@]}" && touch "$staging/complete" ||
    { [ -z "$staging" ] || rm -rf "$staging"; return 1; }
  mv -T "$staging" "$entry" 2>/dev/null || rm -rf "$staging" # another build stored the same step first
}

run_commands
[ ${#relative[@]} -eq ${#outputs[@]} ] || exit 0
for output in "${outputs[@]}"; do
  [ -f "$output" ] || exit 0 # an output that is not a file (or was not made) is not cached
done
store_outputs 2>/dev/null || echo "content-cache: this step's outputs could not be kept in $cache" >&2
