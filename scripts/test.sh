#!/usr/bin/env bash
# Installs what is missing, builds the release and the sanitizer trees and runs every test in both.
# KV_JOBS: how many compile jobs and tests run at once (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "== $0: $*"; }
jobs=${KV_JOBS:-$(nproc)}
export KV_JOBS=$jobs
step "installing the Debian packages that are missing (root or sudo needed only for this)"
scripts/install-deps.sh
step "1 of 4: building the release tree (build/)"
scripts/build.sh release
step "2 of 4: building the sanitizer tree (build-asan/)"
scripts/build.sh asan
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
step "3 of 4: running the release tree's tests, $jobs at once"
(cd build && ctest --output-on-failure -j"$jobs") || status=1
step "4 of 4: running the sanitizer tree's tests, $jobs at once"
(cd build-asan && ctest --output-on-failure -j"$jobs") || status=1
if [ $status -eq 0 ]; then step "every test passed"; else step "some tests failed: their output is above"; fi
exit $status
