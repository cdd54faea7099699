#!/usr/bin/env bash
# Sets the machine up, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The layer rule of docs/architecture.md, before anything is built.
bash scripts/check-includes.sh
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DVEXO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ctest --test-dir build-test --output-on-failure -j "$jobs"

# Fuzzing: each decoder's fuzz target, built with clang in build-fuzz,
# replays its seed corpus and then fuzzes for a few seconds.
bash scripts/fuzz.sh --ci
