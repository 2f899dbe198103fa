#!/usr/bin/env bash
# Times the program's start to its first frame against an empty Material window, side by side,
# under Xvfb (OpenGL through llvmpipe). Prints the medians of each: the first frame as the user
# sees it (from just before the start to the swap of the first frame, on the program's own clock),
# the whole run (to the end of the process), and the peak memory.
#
# The two times differ by the process's end, which the user never waits for: the kernel takes
# 10-30 ms there to release the stores' file watches (inotify waits for a grace period), while
# the empty window has none. The first frame is the figure start-up is judged by.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$root/build}"
runs="${RUNS:-11}"
work=$(mktemp -d)
trap '[[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME" && chmod 700 "$XDG_RUNTIME_DIR"
if [[ "${QT_QPA_PLATFORM:-xcb}" == xcb ]]; then
  Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xvfb_pid=$!
  export DISPLAY=:97 QT_QPA_PLATFORM=xcb
  sleep 1
fi

measure() {  # prints "<first frame ms> <whole run ms> <peak_kb>"
  local start end out frame
  start=$(date +%s%N)
  out=$(VELMORA_BENCH_T0=$start VELMORA_BENCH_STEPS=1 "$1" 2>"$work/steps")
  end=$(date +%s%N)
  frame=$(awk '/frame on screen/ { print $1 }' "$work/steps")
  echo "${frame:-nan} $(( (end - start) / 1000000 )) ${out#peak_rss_kb=}"
}

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One warm-up run each (disk cache, QML cache), then alternate.
"$build/bench/bench_startup" >/dev/null; "$build/bench/bench_startup_baseline" >/dev/null
: > "$work/app"; : > "$work/base"
for ((i = 0; i < runs; i++)); do
  measure "$build/bench/bench_startup" >> "$work/app"
  measure "$build/bench/bench_startup_baseline" >> "$work/base"
done
app_ff=$(cut -d' ' -f1 "$work/app" | median); base_ff=$(cut -d' ' -f1 "$work/base" | median)
app_ms=$(cut -d' ' -f2 "$work/app" | median); base_ms=$(cut -d' ' -f2 "$work/base" | median)
app_kb=$(cut -d' ' -f3 "$work/app" | median); base_kb=$(cut -d' ' -f3 "$work/base" | median)
echo "platform $QT_QPA_PLATFORM, $runs runs each, medians:"
echo "  velmora : first frame ${app_ff} ms, whole run ${app_ms} ms, peak ${app_kb} kB"
echo "  baseline: first frame ${base_ff} ms, whole run ${base_ms} ms, peak ${base_kb} kB"
awk -v f="$app_ff" -v g="$base_ff" -v a="$app_ms" -v b="$base_ms" -v c="$app_kb" -v d="$base_kb" \
  'BEGIN { printf "  ratio   : first frame %.2f, whole run %.2f, memory %.2f\n", f / g, a / b, c / d }'
