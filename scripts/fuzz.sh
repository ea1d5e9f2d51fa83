#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang and runs each one: first over its seed corpus
# (fuzz/corpus/<harness>/, so that an input that once failed keeps being tried), then for SECONDS
# seconds of new inputs (default 60). New inputs and any failing one go to build/fuzz/, never into
# the checked-in corpus. Exits non-zero on the first finding.
# Usage: scripts/fuzz.sh [SECONDS] [HARNESS...]   (environment: PAINEL_FUZZ_BUILD, the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
segundos=${1:-60}
shift || true
pasta=${PAINEL_FUZZ_BUILD:-build/fuzz}

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
cmake -S . -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DPAINEL_FUZZ=ON -DPAINEL_WERROR=ON >/dev/null
cmake --build "$pasta" --target fuzz_todos

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do harnesses+=("$(basename "$f" .cpp)"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for h in "${harnesses[@]}"; do
  semente=fuzz/corpus/$h
  [ -d "$semente" ] || { echo "fuzz: $semente is missing" >&2; exit 1; }
  novos=$pasta/corpus/$h
  artefatos=$pasta/achados/$h/
  mkdir -p "$novos" "$artefatos"
  echo "fuzz: $h — corpus replay, then ${segundos}s"
  # Files given by name are each run once; the timed run writes new inputs to the build folder only.
  "$pasta/fuzz/$h" -artifact_prefix="$artefatos" "$semente"/* 2>"$pasta/$h.replay.log" ||
    { cat "$pasta/$h.replay.log" >&2; echo "fuzz: $h failed on its seed corpus" >&2; exit 1; }
  if [ "$segundos" -gt 0 ]; then
    "$pasta/fuzz/$h" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -artifact_prefix="$artefatos" -print_final_stats=1 "$novos" "$semente" 2>"$pasta/$h.log" ||
      { tail -n 60 "$pasta/$h.log" >&2; echo "fuzz: $h found a failing input, kept in $artefatos" >&2; exit 1; }
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$pasta/$h.log" | sed "s/^/  /"
  fi
done
echo "fuzz: ${#harnesses[@]} harnesses passed."
