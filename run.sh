#!/usr/bin/env bash
# Installs what is missing, builds, builds the content and plays the demo.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
scripts/build
if [[ ! -x build/demo ]]; then
  echo "The demo program is not built yet: the engine is still being written, there is nothing to play."
  exit 1
fi
if [[ -x scripts/content ]]; then
  scripts/content
fi
exec build/demo "$@"
