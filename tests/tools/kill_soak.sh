#!/usr/bin/env bash
# Kill soak: starts the simulator playing randomly on one data folder, SIGKILLs it at a random
# moment, then checks the data folder (stored keys and play-order files) with `pelmora-sim
# verify`; the next round plays on what the killed one left. Exits non-zero on the first
# damaged folder, or when the app ended by itself before the kill (it crashed or found a
# fault), naming the round and keeping the folder.
#
#   kill_soak.sh SIM [--kills N] [--seed S] [--max-ms MS] [--data-dir DIR]
set -uo pipefail

sim=${1:?usage: kill_soak.sh SIM [--kills N] [--seed S] [--max-ms MS] [--data-dir DIR]}
shift
kills=20 seed=1 max_ms=3000 dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --max-ms) max_ms=$2; shift 2 ;;
    --data-dir) dir=$2; shift 2 ;;
    *) echo "kill_soak: unknown option $1" >&2; exit 2 ;;
  esac
done
own_dir=0
if [ -z "$dir" ]; then dir=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-kill-XXXXXX"); own_dir=1; fi
mkdir -p "$dir"
RANDOM=$seed

for ((round = 1; round <= kills; round++)); do
  # Half the rounds kill inside the first two seconds, where a fresh install writes its lists.
  if ((RANDOM % 2)); then ms=$((RANDOM % 2000)); else ms=$((RANDOM % max_ms)); fi
  "$sim" monkey --runs 1000000 --seed $((seed * 100000 + round)) --data-dir "$dir" \
    --allow-missing-levels >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  code=$?
  if [ $code -ne 137 ]; then
    # Not ended by the kill: random play on this folder crashed or reported a fault first.
    echo "kill_soak: round $round: the app ended by itself with status $code before the kill" \
      "(seed $((seed * 100000 + round)), data folder $dir)"
    exit 1
  fi
  if ! out=$("$sim" verify --data-dir "$dir" 2>&1); then
    echo "kill_soak: round $round (killed after $ms ms, seed $seed) left a damaged data folder $dir:"
    echo "$out"
    exit 1
  fi
done
echo "kill_soak: $kills kills, data folder sound after each"
[ $own_dir -eq 1 ] && rm -rf "$dir"
exit 0
