#!/usr/bin/env bash
# Writes pictures of a sample window (and its menu, overlay, a follower window and the version
# window) in each of the nine styles to the folder given (default build/style-screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
out="$(realpath -m "${1:-$build/style-screenshots}")"
cmake --build "$build" --target test_styles -j6
mkdir -p "$out"
STYLES_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
  "$build/tests/styles/test_styles" --gtest_filter='StyleScreenshots.*'
echo "pictures in $out"
