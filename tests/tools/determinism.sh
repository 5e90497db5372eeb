#!/usr/bin/env bash
# The same level, seed and inputs must give the same run whatever the optimisation level:
# plays every story level with two builds of pelmora-sim (e.g. -O0 and -O2) and compares each
# level's state hash. Names every level that differs; non-zero exit when one does.
#   determinism.sh SIM_A SIM_B [levels options, default: --mode story]
set -uo pipefail
sim_a=${1:?usage: determinism.sh SIM_A SIM_B [levels options]}
sim_b=${2:?usage: determinism.sh SIM_A SIM_B [levels options]}
shift 2
[ $# -gt 0 ] || set -- --mode story
work=$(mktemp -d "${TMPDIR:-/tmp}/pelmora-determinism-XXXXXX")
trap 'rm -rf "$work"' EXIT

"$sim_a" levels "$@" --json >"$work/a.json" 2>"$work/a.err" &
pa=$!
"$sim_b" levels "$@" --json >"$work/b.json" 2>"$work/b.err" &
pb=$!
wait $pa; wait $pb   # exit codes are the level report's own verdicts, not ours

# "SCENE HASH" per report line.
hashes() { sed -n 's/.*"scene":"\([^"]*\)".*"hash":"\([^"]*\)".*/\1 \2/p' "$1"; }
hashes "$work/a.json" >"$work/a.txt"
hashes "$work/b.json" >"$work/b.txt"
if [ ! -s "$work/a.txt" ]; then
  echo "determinism: $sim_a reported no level"; cat "$work/a.err"; exit 1
fi

status=0
while read -r scene hash; do
  other=$(awk -v s="$scene" '$1 == s { print $2 }' "$work/b.txt")
  if [ -z "$other" ]; then
    echo "determinism: $scene is missing from the report of $sim_b"; status=1
  elif [ "$other" != "$hash" ]; then
    echo "determinism: $scene differs between the builds: hash $hash ($sim_a) vs $other ($sim_b)"
    grep "\"scene\":\"$scene\"" "$work/a.json" | sed 's/^/  A: /'
    grep "\"scene\":\"$scene\"" "$work/b.json" | sed 's/^/  B: /'
    status=1
  fi
done <"$work/a.txt"
if [ "$(wc -l <"$work/a.txt")" != "$(wc -l <"$work/b.txt")" ]; then
  echo "determinism: the builds report different numbers of levels"; status=1
fi
[ $status -eq 0 ] && echo "determinism: $(wc -l <"$work/a.txt") levels, equal hashes in both builds"
exit $status
