#!/usr/bin/env bash
# The physics benchmark beside the bare library and the peer: builds
# bench_physics in Release, runs its two scenes (the engine and the bare
# library in one process), and the peer engine's stack (bench/love-physics)
# too when `love` is installed, and prints a table of CPU ms per step and the
# engine's ratios to the bare library and to the peer.
# Run by hand from anywhere: bash bench/physics.sh
# Each scene runs REPEAT (5) times, engine and bare then peer in turn, and the
# fastest run of each counts, as other work on the machine only ever slows a
# run down. On a machine whose speed drifts over seconds the fastest engine
# and the fastest bare run may come from different moments, so the table
# also gives the median of the runs' own ratios, each from the two stepped
# in turn in one process.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-bench"
JOBS="${JOBS:-3}"
REPEAT="${REPEAT:-5}"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_SANITIZE=OFF -DVEXO_BUILD_TESTS=OFF \
	-DVEXO_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target bench_physics >/dev/null

# The number after "key=" in the line.
field () { sed -n "s|.*$1=\([0-9.]*\).*|\1|p" <<<"$2"; }
# The smaller of two numbers; an empty one is not counted.
fastest () { awk -v a="$1" -v b="$2" 'BEGIN { if ( a == "" || ( b != "" && b + 0 < a + 0 )) print b; else print a }'; }
# The median of the numbers given, to three places.
median () { printf "%s\n" "$@" | sort -g | awk '{ v [ NR ] = $1 } END { if ( NR % 2 ) m = v [ ( NR + 1 ) / 2 ]; else m = ( v [ NR / 2 ] + v [ NR / 2 + 1 ] ) / 2; printf "%.3fx", m }'; }
# a / b to two places, or "-" without b.
ratio () { awk -v a="$1" -v b="$2" 'BEGIN { if ( b == "" ) print "-"; else printf "%.3fx", a / b }'; }

PEER=""
if command -v love >/dev/null 2>&1; then
	PEER="love"
fi

printf "%-6s %10s %10s %10s %9s %9s %9s %5s\n" "scene" "engine ms" "bare ms" "love ms" "eng/bare" "eng/love" "run ratio" "same"

# benchmark name, label, whether the peer runs it
while read -r name label peerScene; do
	engineMs=""
	bareMs=""
	peerMs=""
	same=1
	ratios=()
	for _ in $(seq "$REPEAT"); do
		line="$("$BUILD/bench/bench_physics" --benchmark_filter="^$name/" 2>/dev/null | grep "^$name/")"
		ratios+=("$(field engine_to_bare "$line")")
		engineMs="$(fastest "$engineMs" "$(field engine_ms_per_step "$line")")"
		bareMs="$(fastest "$bareMs" "$(field bare_ms_per_step "$line")")"
		[ "$(field same_result "$line")" = "1" ] || same=0
		if [ -n "$PEER" ] && [ "$peerScene" = "yes" ]; then
			peer="$("$PEER" "$ROOT/bench/love-physics" 2>/dev/null || true)"
			peerMs="$(fastest "$peerMs" "$(field ms/step "$peer")")"
		fi
	done
	if [ -z "$engineMs" ] || [ -z "$bareMs" ]; then
		echo "physics.sh: no figure for $name" >&2
		exit 1
	fi
	printf "%-6s %10s %10s %10s %9s %9s %9s %5s\n" "$label" "$engineMs" "$bareMs" "${peerMs:--}" \
		"$(ratio "$engineMs" "$bareMs")" "$(ratio "$engineMs" "$peerMs")" "$(median "${ratios[@]}")" "$same"
done <<'SCENES'
BM_PourOfBoxes pour no
BM_StackOfBoxes stack yes
SCENES
