#!/usr/bin/env bash
# Configures (once) and builds everything into build/ with Ninja; incremental afterwards.
# VELMORA_BUILD_TARGET names one target to build instead of everything (run.sh: the program).
# VELMORA_JOBS caps the parallel compiles (several checkouts building at once on one machine).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build}"
# A compiler cache shared by every checkout on this machine: a fresh clone compiles only what changed.
# Paths are hashed relative to the checkout, so clones in other folders share the cache.
launcher=""
if command -v ccache >/dev/null; then
  launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
fi
if [[ ! -f "$build/build.ninja" ]]; then
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release $launcher ${VELMORA_CMAKE_ARGS:-}
fi
cmake --build "$build" --parallel "${VELMORA_JOBS:-$(nproc)}" ${VELMORA_BUILD_TARGET:+--target "$VELMORA_BUILD_TARGET"}
