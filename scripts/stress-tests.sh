#!/usr/bin/env bash
# Runs every test binary's one-process run (the ctest tests named *_one_process) again and again,
# each time in a new shuffled order, with every core kept busy, and prints one line per binary:
#   velmora_app_tests: 10 of 10 passed
#   velmora_store_tests: 9 of 10 passed; failed: seed 4711 (JobListStoreTest.Something)
# Exits non-zero when any run failed. The output of a failed run is kept in the log folder.
#
#   bash scripts/stress-tests.sh [-n RUNS] [-b BUILD_DIR] [-l LOG_DIR]
#
# RUNS defaults to 10 (or VELMORA_STRESS_RUNS), BUILD_DIR to build/ (or VELMORA_BUILD_DIR), and the
# logs go to BUILD_DIR/stress-logs. The build must be there (scripts/build.sh). One busy loop runs
# per core the script may use (nproc: taskset -c 0,1 makes it a two-core run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${VELMORA_STRESS_RUNS:-10}"
build="${VELMORA_BUILD_DIR:-$root/build}"
logs=""
while getopts "n:b:l:h" opt; do
  case "$opt" in
    n) runs="$OPTARG" ;;
    b) build="$OPTARG" ;;
    l) logs="$OPTARG" ;;
    *) sed -n '2,12s/^# \{0,1\}//p' "$0"; exit 2 ;;
  esac
done
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "stress-tests: the number of runs must be a whole number above 0, not '$runs'" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"
logs="${logs:-$build/stress-logs}"
mkdir -p "$logs"
logs="$(cd "$logs" && pwd)"

# What ctest runs for each one-process test: the command line and its environment.
listing="$(ctest --test-dir "$build" -N -V -R '_one_process$')"
mapfile -t names < <(sed -n 's/^ *Test *#[0-9]*: \(.*_one_process\)$/\1/p' <<<"$listing")
if ((${#names[@]} == 0)); then
  echo "stress-tests: no *_one_process tests in $build (build it first: scripts/build.sh)" >&2
  exit 2
fi

busy=()
# shellcheck disable=SC2317  # called from the traps
stop_busy() {
  if ((${#busy[@]} > 0)); then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
  busy=()
}
trap stop_busy EXIT
trap 'stop_busy; exit 130' INT
trap 'stop_busy; exit 143' TERM
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  busy+=($!)
done

failed_any=0
for name in "${names[@]}"; do
  # ctest's verbose listing numbers each test's lines "N: ..."; this test's number comes first.
  number="$(sed -n "s/^ *Test *#\([0-9]*\): $name\$/\1/p" <<<"$listing")"
  mapfile -t lines < <(sed -n "s/^$number: //p" <<<"$listing")
  command=()
  envs=()
  workdir="$build"
  in_env=0
  for line in "${lines[@]}"; do
    if [[ "$line" == "Test command: "* ]]; then
      # The command's words are quoted one by one ("a" "b c"); xargs splits them, runs nothing.
      mapfile -t command < <(xargs printf '%s\n' <<<"${line#Test command: }")
      in_env=0
    elif [[ "$line" == "Working Directory: "* ]]; then
      workdir="${line#Working Directory: }"
      in_env=0
    elif [[ "$line" == "Environment variables:"* ]]; then
      in_env=1
    elif ((in_env)) && [[ "$line" =~ ^\ +([A-Za-z_][A-Za-z_0-9]*=.*)$ ]]; then
      envs+=("${BASH_REMATCH[1]}")
    else
      in_env=0
    fi
  done
  suite="${name%_one_process}"
  passed=0
  failures=()
  for run in $(seq "$runs"); do
    seed=$((RANDOM % 99999 + 1))
    log="$logs/$suite-run$run-seed$seed.log"
    rc=0
    (cd "$workdir" && env "${envs[@]}" timeout 900 "${command[@]}" --gtest_random_seed="$seed") >"$log" 2>&1 || rc=$?
    if ((rc == 0)); then
      passed=$((passed + 1))
      rm -f "$log"
      continue
    fi
    tests="$(sed -n 's/^\[  FAILED  \] \([^ ]*\) (.*$/\1/p' "$log" | sort -u | paste -sd, - | sed 's/,/, /g')"
    if ((rc == 124)); then
      tests="${tests:+$tests, }timed out"
    elif [[ -z "$tests" ]]; then
      tests="exit code $rc"
    fi
    failures+=("seed $seed ($tests)")
  done
  line="$suite: $passed of $runs passed"
  if ((${#failures[@]} > 0)); then
    failed_any=1
    line+="; failed: $(printf '%s; ' "${failures[@]}")"
    line="${line%; }"
    line+=" [logs in $logs]"
  fi
  echo "$line"
done
exit "$failed_any"
