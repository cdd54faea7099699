#!/usr/bin/env bash
# Movie calls in a window under Xvfb: builds the engine in Release, makes
# the test movies, runs bench/movie-cycles (CYCLES, 50 by default, of init,
# half a second of play and stop) and prints each call's median, 95th
# percentile and longest time in seconds, the longest wait between two
# frames, how many cycles had a frame wait over 0.1 s, and the host's
# resident memory after the fifth cycle and after the last.
# Run by hand from anywhere: bash bench/movie_cycles.sh
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build_release vexo
movies="$BUILD/movies"
bash "$ROOT/tests/support/make-movies.sh" "$movies" >/dev/null 2>&1

export SDL_VIDEODRIVER=x11 VEXO_AUDIO_OUTPUT=null MOVIE="$movies/movie.ogv"
run="$(xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/src/host/vexo" "$ROOT/bench/movie-cycles" 2>/dev/null | grep "init-median=")"

printf "%-8s %8s %8s %8s\n" "call" "median" "p95" "max"
for name in init play stop; do
	printf "%-8s %8s %8s %8s\n" "$name" "$(field $name-median "$run")" "$(field $name-p95 "$run")" "$(field $name-max "$run")"
done
printf "longest frame gap %ss, cycles with a gap over 0.1 s: %s of %s\n" "$(field longest-frame "$run")" "$(field slow-cycles "$run")" "$(field cycles "$run")"
printf "resident memory %s MiB after 5 cycles, %s MiB after the last\n" "$(field rss-early "$run")" "$(field rss-last "$run")"
