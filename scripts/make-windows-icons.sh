#!/usr/bin/env bash
# Makes the programs' Windows icons (resources/icons/windows/*.ico) from their SVGs in
# resources/icons/app with a small Qt tool. The .ico files are committed: a Windows build
# needs no tool for them. Run again after an SVG changes.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC scripts/tools/svg2ico.cpp -o "$work/svg2ico" $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
for svg in resources/icons/app/*.svg; do
  name=$(basename "$svg" .svg)
  QT_QPA_PLATFORM=offscreen "$work/svg2ico" "$svg" "resources/icons/windows/$name.ico"
  echo "resources/icons/windows/$name.ico"
done
