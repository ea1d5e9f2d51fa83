#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine to a tested build: packages, configure, build, ctest;
# then the whole suite once more under AddressSanitizer and UndefinedBehaviorSanitizer, and every
# fuzz harness over its seed corpus plus a few seconds of new inputs (PAINEL_FUZZ_SEGUNDOS, 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset ci
cmake --workflow --preset asan
bash scripts/fuzz.sh "${PAINEL_FUZZ_SEGUNDOS:-5}"
