#!/usr/bin/env bash
# Everything from a fresh Debian 12 machine to a tested build: packages, then the whole suite in the
# release build with warnings as errors, the Debian package made from that build and checked
# (installed and purged: needs root), again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and every fuzz harness over its seed corpus plus a few seconds of new inputs
# (PAINEL_FUZZ_SEGUNDOS, 5 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --workflow --preset ci
# The package test installs with dpkg: as root, or through sudo when it asks no password (the
# package is built as this user first, so that the build folder keeps no file of root's).
if [ "$(id -u)" != 0 ] && sudo -n true 2>/dev/null; then
  bash scripts/pacote.sh build/ci >/dev/null
  sudo -n bash tests/pacote/tst_pacote.sh build/ci
else
  bash tests/pacote/tst_pacote.sh build/ci
fi
cmake --workflow --preset asan
bash scripts/fuzz.sh "${PAINEL_FUZZ_SEGUNDOS:-5}"
