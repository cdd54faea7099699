#!/usr/bin/env bash
# Movie calls in a window under Xvfb: builds the engine in Release, makes
# the test movies, runs bench/movie-cycles (CYCLES, 50 by default, of init,
# half a second of play and stop) and prints the median, 95th percentile
# and longest in seconds of each call's time and of each cycle's longest
# wait between two frames, how many cycles had a frame wait over 0.1 s, and
# the host's resident memory after the fifth cycle, after the last and
# after every 25th.
# Run by hand from anywhere: bash bench/movie_cycles.sh
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build_release vexo
movies="$BUILD/movies"
bash "$ROOT/tests/support/make-movies.sh" "$movies" >/dev/null 2>&1

export SDL_VIDEODRIVER=x11 VEXO_AUDIO_OUTPUT=null MOVIE="$movies/movie.ogv"
output="$(xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/src/host/vexo" "$ROOT/bench/movie-cycles" 2>/dev/null)"
run="$(grep "init-median=" <<<"$output")"

printf "%-8s %8s %8s %8s\n" "call" "median" "p95" "max"
for name in init play stop frame; do
	printf "%-8s %8s %8s %8s\n" "$name" "$(field $name-median "$run")" "$(field $name-p95 "$run")" "$(field $name-max "$run")"
done
printf "(frame: each cycle's longest wait between two frames)\n"
printf "cycles with a frame wait over 0.1 s: %s of %s\n" "$(field slow-cycles "$run")" "$(field cycles "$run")"
printf "resident memory %s MiB after 5 cycles, %s MiB after the last\n" "$(field rss-early "$run")" "$(field rss-last "$run")"
printf "resident memory by cycle (cycle:MiB): %s\n" "$(sed -n "s|^rss-by-cycle ||p" <<<"$output")"
