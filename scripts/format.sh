#!/usr/bin/env bash
# Formats every C++ source of the suite by .clang-format (Debian's clang-format 14);
# --check lists the files that differ instead and fails when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
