#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine to a tested build: packages, configure, build, ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset ci
