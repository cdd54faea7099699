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

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
REPEAT="${REPEAT:-5}"

build_release bench_physics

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
		"$(ratio "$engineMs" "$bareMs" 3)" "$(ratio "$engineMs" "$peerMs" 3)" "$(median 3 "${ratios[@]}")x" "$same"
done <<'SCENES'
BM_PourOfBoxes pour no
BM_StackOfBoxes stack yes
SCENES
