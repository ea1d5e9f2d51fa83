#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine to a tested build: packages, configure, build, ctest.
# The sanitizer and fuzzing runs are scripts/test-sanitizers.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset ci
