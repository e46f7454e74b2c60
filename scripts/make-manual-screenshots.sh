#!/usr/bin/env bash
# Renews the manual's pictures (manual/images/*.png) from the real windows: builds the test
# program that takes them and runs its manual shots headless, against the adb stand-in.
# Run it after a window changed, look at the pictures, and commit them.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
images=$PWD/manual/images
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target test_quillon
mkdir -p "$images"
QT_QPA_PLATFORM=offscreen QUILLON_SCREENSHOT_DIR="$images" \
  "$build_dir/tests/quillon/test_quillon" --gtest_filter='ManualShots.*' --gtest_brief=1
ls -l "$images"
