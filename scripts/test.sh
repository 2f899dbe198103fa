#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then builds the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and runs them there too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${VELMORA_BUILD_DIR:-$root/build}" --output-on-failure --parallel "$(nproc)" --timeout 300

asan="${VELMORA_ASAN_BUILD_DIR:-$root/build-asan}"
VELMORA_BUILD_DIR="$asan" VELMORA_CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_EXTRAS=OFF" \
  bash "$root/scripts/build.sh"
# Qt is built without frame pointers: full stacks let the leak suppressions see Qt's own frames.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# qmllint is the same in both builds. The update tests' run as one process stays in the normal build:
# each of them makes its own service, and under the sanitizers that run costs a minute. The focus-ring
# pixels are measured on an X server, whose keyboard library (libxkbcommon-x11) reads past a string
# under AddressSanitizer's strict string checks before any of Velmora's code runs.
ctest --test-dir "$asan" --output-on-failure --parallel "$(nproc)" --timeout 600 \
  -E '^(qmllint|velmora_update_tests_one_process|velmora_screen_reader_tests_on_screen)$'
