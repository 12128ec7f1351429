#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (the fuzz preset) and replays each one's seed
# corpus through it. Extra arguments go to every fuzzer, e.g. -max_total_time=60 to fuzz
# for a minute each instead of only replaying.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzzers
args=("$@")
((${#args[@]})) || args=(-runs=0)
status=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  program=build/fuzz/fuzz/fuzz_$name
  if ! "$program" "${args[@]}" "$corpus" >"build/fuzz/fuzz/$name.log" 2>&1; then
    echo "fuzz: $name failed on its corpus (build/fuzz/fuzz/$name.log):"
    tail -n 30 "build/fuzz/fuzz/$name.log"
    status=1
  else
    echo "fuzz: $name replayed $(find "$corpus" -type f | wc -l) seeds"
  fi
done
exit $status
