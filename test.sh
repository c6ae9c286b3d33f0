#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless (GL tests under Xvfb).
#   ./test.sh [CTEST OPTIONS]             the normal build (build/)
#   ./test.sh --sanitize [CTEST OPTIONS]  the AddressSanitizer and UndefinedBehaviorSanitizer build
#                                         (build-san/): any report fails the test that made it
set -euo pipefail
cd "$(dirname "$0")"
dir=build
build_options=()
if [[ "${1:-}" == --sanitize ]]; then
  shift
  dir=build-san
  build_options=(--sanitize)
  # allocator_may_return_null: a library's malloc of an impossible size (libarchive sizes buffers
  # from header fields) returns null for it to handle, as without the sanitizer.
  export ASAN_OPTIONS=strict_string_checks=1:detect_stack_use_after_return=1:allocator_may_return_null=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
scripts/setup
scripts/build "${build_options[@]}"
cd "$dir"
# One virtual screen for every test that needs a window; no sound device is used.
run_ctest() { xvfb-run -a -s "-screen 0 1280x800x24 -noreset" ctest --output-on-failure -j "$(nproc)" "$@"; }
if [[ "$dir" == build-san ]]; then
  # The GL driver, X11 and SDL keep allocations until exit, in a driver library that is unloaded
  # before the leak check runs, so its leaks cannot be told apart: leaks are checked in the tests
  # that need no window, every other report everywhere.
  ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=1 run_ctest -L unit "$@"
  ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 run_ctest -LE unit "$@"
else
  run_ctest "$@"
fi
