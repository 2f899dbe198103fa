#!/usr/bin/env bash
# Installs what is missing, builds the program, and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
# Only the program: the tests, tools and benchmarks wait for scripts/test.sh.
VELMORA_BUILD_TARGET=velmora bash "$root/scripts/build.sh"
exec "${VELMORA_BUILD_DIR:-$root/build}/src/velmora"
