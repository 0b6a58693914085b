#!/usr/bin/env bash
# Builds the libFuzzer targets for the RTF reader and the JPEG decoder and fuzzes
# each in turn, starting from the seed corpus in fuzz/corpus/.
#   scripts/fuzz.sh [seconds per target, default 600] [target...]
# Findings (crash-*, timeout-*, oom-*) land in build/fuzz/findings/<target>/; the
# inputs the fuzzer grows stay in build/fuzz/corpus/<target>/ for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh

# libFuzzer comes with clang's run-time library.
install_missing_packages clang libclang-rt-14-dev

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(rtf jpeg)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
status=0
for target in "${targets[@]}"; do
  work=build/fuzz/corpus/$target findings=build/fuzz/findings/$target
  mkdir -p "$work" "$findings"
  echo "== fuzz_$target for ${seconds}s"
  # The first folder receives new inputs; the seeds in the repository stay as they are.
  build/fuzz/bin/fuzz_"$target" "$work" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -dict="fuzz/$target.dict" -artifact_prefix="$findings/" -print_final_stats=1 || status=$?
done
exit $status
