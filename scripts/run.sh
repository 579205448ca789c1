#!/usr/bin/env bash
# Installs what is missing, builds the programs the README names (the real-window program, the
# scripted driver, the fixture generator and the benchmarks; the test suites are built by
# scripts/test.sh) and starts the program in a real window. Without a display it says so first,
# builds all the same, and ends with how to start the window or use the scripted driver.
# KV_JOBS: how many compile jobs run at once (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "== $0: $*"; }
display=yes
if [ -z "${DISPLAY:-}" ]; then
  display=no
  step "no display is set (DISPLAY is empty): the programs are built, but the window cannot open here"
fi
step "installing the Debian packages that are missing (root or sudo needed only for this)"
scripts/install-deps.sh
step "building the programs (the first build takes several minutes)"
scripts/build.sh release kelvorantide kelvor-script kelvor-gen kelvor-bench
if [ "$display" = no ]; then
  cat <<ADVICE
== The programs are built. To see the window, start it where there is a display:
     $PWD/build/code/shell/apps/kelvorantide
   (at the machine's own screen, or through "ssh -X" from one). Here, without a display, the
   scripted driver runs the same program on a script of user actions. The README's first run, in a
   copy of the example (the run writes its files beside the data; a copy left by an earlier run
   already holds them, so remove it first: rm -r /tmp/kv-example):
     cp -r $PWD/examples /tmp/kv-example
     cd /tmp/kv-example && $PWD/build/code/shell/apps/kelvor-script --script walkthrough.script --transcript shown.txt
   ($PWD/docs/scripting.md describes the scripts; kelvor-script --help lists their lines).
ADVICE
  exit 0
fi
step "starting build/code/shell/apps/kelvorantide"
exec build/code/shell/apps/kelvorantide "$@"
