#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh [release|asan|clang] [TARGET...]
# (every target when none is named). The clang tree builds every source with Clang, unoptimised,
# so that the sources stay valid for both compilers; its tests are not run. It installs Clang
# first when it is missing.
# KV_JOBS: how many compile jobs run at once (default: the number of processors, nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
jobs=${KV_JOBS:-$(nproc)}
case "$jobs" in ''|*[!0-9]*|0) echo "$0: KV_JOBS must be a whole number of at least 1, not \"$jobs\"" >&2; exit 2 ;; esac
targets=()
for t in "$@"; do targets+=(--target "$t"); done
what=${*:-every program and test}
step() { echo "== $0: $*"; }
case "$kind" in
  release) tree=build;       options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    tree=build-asan;  options=(-DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_BENCH=OFF) ;;
  clang)   tree=build-clang; options=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Check -DKV_BENCH=OFF)
           scripts/install-deps.sh clang ;;
  *) echo "usage: $0 [release|asan|clang] [TARGET...]" >&2; exit 2 ;;
esac
step "configuring the $kind tree in $tree/"
cmake -S . -B "$tree" "${options[@]}" >/dev/null
# cmake's percentages count the targets of this one build: a second build starts again from 0.
step "building $what in $tree/ with $jobs jobs (KV_JOBS sets the number)"
cmake --build "$tree" -j"$jobs" "${targets[@]}"
step "built $what in $tree/"
