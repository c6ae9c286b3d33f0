#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless (GL tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
scripts/build
cd build
# One virtual screen for every test that needs a window; no sound device is used.
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" ctest --output-on-failure -j "$(nproc)" "$@"
