#!/usr/bin/env bash
# Runs one fuzz target for SECONDS on a fresh working corpus in WORKDIR, seeded from every
# SEED file or folder (read only). A crash input is kept in WORKDIR as crash-*.
#   run_fuzzer.sh TARGET SECONDS WORKDIR SEED...
set -euo pipefail
target=$1 seconds=$2 work=$3
shift 3
rm -rf "$work/corpus" "$work/seeds"
mkdir -p "$work/corpus" "$work/seeds"
for seed in "$@"; do
  if [ -d "$seed" ]; then
    find "$seed" -maxdepth 1 -type f -exec cp -t "$work/seeds" {} +
  elif [ -f "$seed" ]; then
    cp "$seed" "$work/seeds/"
  fi
done
cd "$work"
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$work/" corpus seeds
