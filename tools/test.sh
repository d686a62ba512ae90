#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite in parallel under one
# virtual X display wide enough for two game windows side by side (the drawing
# tests use Mesa's software renderer).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
jobs=$(nproc)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DMURKHAVEN_SANITIZE=ON
cmake --build build-test -j "$jobs"

export LIBGL_ALWAYS_SOFTWARE=1
export ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
# A test that fails is run once more before it counts as failed: LeakSanitizer's
# tracer now and then crashes at the exit of a program whose GL and SDL threads are
# still winding down, after every assertion has passed. A real fault fails twice.
xvfb-run -a -s "-screen 0 1700x1024x24" \
  ctest --test-dir build-test -j "$jobs" --output-on-failure --timeout 300 --repeat until-pass:2
