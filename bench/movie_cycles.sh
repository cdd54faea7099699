#!/usr/bin/env bash
# Movie calls in a window under Xvfb: builds the engine in Release, makes
# the test movies and, for each kind in MOVIES (by default the Ogg movie,
# Theora and Vorbis, and the transport stream, H.264 and AAC), runs
# bench/movie-cycles (CYCLES, 600 by default, of init, half a second of
# play and stop) and prints the median, 95th percentile and longest in
# seconds of each call's time and of each cycle's longest wait between two
# frames, how many cycles had a frame wait over 0.1 s, and the host's
# resident memory after the 25th cycle, the 100th, the last and every 25th,
# with its growth from the 100th to the last (under 10 MiB over 500 movies
# is the goal). CPUS, when set, pins the host to those cores (taskset).
# Run by hand from anywhere: bash bench/movie_cycles.sh
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build_release vexo
movies="$BUILD/movies"
bash "$ROOT/tests/support/make-movies.sh" "$movies" >/dev/null 2>&1

export SDL_VIDEODRIVER=x11 VEXO_AUDIO_OUTPUT=null
pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")
for movie in ${MOVIES:-movie.ogv movie.ts}; do
	output="$(MOVIE="$movies/$movie" "${pin[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/src/host/vexo" "$ROOT/bench/movie-cycles" 2>/dev/null)"
	run="$(grep "init-median=" <<<"$output")"

	printf "%s\n" "$movie"
	printf "%-8s %8s %8s %8s\n" "call" "median" "p95" "max"
	for name in init play stop frame; do
		printf "%-8s %8s %8s %8s\n" "$name" "$(field $name-median "$run")" "$(field $name-p95 "$run")" "$(field $name-max "$run")"
	done
	printf "(frame: each cycle's longest wait between two frames)\n"
	printf "cycles with a frame wait over 0.1 s: %s of %s\n" "$(field slow-cycles "$run")" "$(field cycles "$run")"
	printf "resident memory %s MiB after 25 cycles, %s MiB after 100, %s MiB after the last (%s more than after 100)\n" \
		"$(field rss-early "$run")" "$(field rss-100 "$run")" "$(field rss-last "$run")" \
		"$(awk -v a="$(field rss-100 "$run")" -v b="$(field rss-last "$run")" 'BEGIN { printf "%.1f", b - a }')"
	printf "resident memory by cycle (cycle:MiB): %s\n\n" "$(sed -n "s|^rss-by-cycle ||p" <<<"$output")"
done
