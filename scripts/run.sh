#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velmora.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
exec "${VELMORA_BUILD_DIR:-$root/build}/src/velmora"
