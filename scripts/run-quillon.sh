#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the suite and starts Quillon.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec "${BUILD_DIR:-build}/Quillon/quillon2" "$@"
