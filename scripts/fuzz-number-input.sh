#!/usr/bin/env bash
# Fuzzes the reader of typed numbers under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang and its libFuzzer runtime). SECONDS_TO_RUN sets the length of the run (default 120).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$root/tests/fuzz/number_input_fuzz.cpp" "$root/src/screens/calculator_input.cpp" \
  "$root/src/models/number_text.cpp" -o "$work/number_input_fuzz"
mkdir -p "$work/corpus"
printf '12,5' > "$work/corpus/comma"; printf '1e400' > "$work/corpus/overflow"; printf -- '-.5e-3' > "$work/corpus/small"
"$work/number_input_fuzz" -max_total_time="${SECONDS_TO_RUN:-120}" -max_len=4096 "$work/corpus"
