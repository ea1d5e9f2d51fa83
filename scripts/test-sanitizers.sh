#!/usr/bin/env bash
# The hardening runs, kept apart from scripts/test.sh until the whole suite is shown green under the
# sanitizers on a fresh machine: every test again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz harness over its seed corpus plus a few seconds of new inputs (PAINEL_FUZZ_SEGUNDOS, 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset asan
bash scripts/fuzz.sh "${PAINEL_FUZZ_SEGUNDOS:-5}"
