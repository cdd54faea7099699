#!/usr/bin/env bash
# Sets the machine up, builds everything once with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer (the fuzz targets and benchmarks linked
# from the same objects as the engine and its tests, so neither rots), runs
# the whole test suite (headless, then what needs a window under Xvfb),
# then replays the fuzz seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The layer rule of docs/architecture.md, before anything is built.
bash scripts/check-includes.sh
# VEXO_JOBS caps the build and test jobs on a shared machine.
jobs=${VEXO_JOBS:-$(nproc)}
cmake -S . -B build-all -G Ninja -DVEXO_SANITIZE=ON -DVEXO_FUZZ=ON -DVEXO_BUILD_BENCH=ON \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-all -j "$jobs"
# A configure with nothing changed rebuilds nothing (every sample run and
# test run configures again).
cmake -S . -B build-all >/dev/null
again=$(cmake --build build-all -j "$jobs")
case "$again" in
	*"no work to do"*) ;;
	*) echo "$again"; echo "test: configuring again with no change rebuilt targets" >&2; exit 1 ;;
esac
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ctest --test-dir build-all --output-on-failure -j "$jobs" -LE xvfb
# The few tests that need a real window (movies drawn over the game's,
# web views) run one at a time on a virtual X display of their own. It does
# not reset when its last client leaves: a test that opens the display just
# as the one before closed it would be refused during the reset.
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
	ctest --test-dir build-all --output-on-failure -L xvfb

# Fuzzing: each decoder's fuzz target replays its seed corpus and then
# fuzzes for a few seconds.
bash scripts/fuzz.sh --build build-all --ci
