#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything (benchmarks included) and runs every test,
# then the Windows platform layer: its sources compiled for syntax here, its core built with
# mingw-w64 and tested under wine (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
(
  cd "${BUILD_DIR:-build}"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300
)
scripts/check-windows-sources.sh
scripts/test-windows.sh
