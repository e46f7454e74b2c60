#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the suite and starts Quillon.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# Qt's own failure without a display is an abort with a misleading hint; say what is missing.
platform="${QT_QPA_PLATFORM:-}"
if [[ ( -z "$platform" || "$platform" == xcb* ) && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] ||
   [[ "$platform" == wayland* && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Quillon needs a graphical session, but no display was found" \
    "(DISPLAY or WAYLAND_DISPLAY is not set for the platform \"${platform:-xcb or wayland}\")." >&2
  echo "Start it from a desktop session, or over SSH with X forwarding (ssh -X)." >&2
  exit 1
fi
exec "${BUILD_DIR:-build}/bin/quillon2" "$@"
