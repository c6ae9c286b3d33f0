#!/usr/bin/env bash
# Installs what is missing, builds, packs the content and plays the demo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
scripts/build
if [[ ! -x build/demo ]]; then
  echo "build/demo was not built: see the build output above."
  exit 1
fi
scripts/content
# The demo reads resources.7z from the working directory: run it from the project root.
exec build/demo "$@"
