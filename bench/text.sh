#!/usr/bin/env bash
# The text benchmark beside its floor and its peer: builds the engine in
# Release and the floor program (bench/floor-text.c), and runs the engine's
# scene (bench/text-lines), the floor and, when `love` is installed, the
# peer's scene (bench/love-text-lines) in turn, ROUNDS (5) times. It prints
# each round's ms per frame, then the fastest and the median of each and
# their ratios (the median ratio is the median of the rounds' own ratios).
# Run by hand from anywhere: bash bench/text.sh
# FRAMES (300) frames a run; PIN (e.g. "taskset -c 2,3") runs each program
# under a command of its own; SHOTS=DIR also writes the three programs'
# last frames of a short run there, the engine's against the floor's pixel
# by pixel, and the three side by side (all.png) to be looked at.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
FLOOR="$BUILD/floor-text"
FRAMES="${FRAMES:-300}"
ROUNDS="${ROUNDS:-5}"
PIN="${PIN:-}"
SHOTS="${SHOTS:-}"

build_release vexo
# shellcheck disable=SC2046
cc -O2 "$ROOT/bench/floor-text.c" -o "$FLOOR" $(pkg-config --cflags --libs freetype2) -lSDL2 -lGLESv2 -lm

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

PEER=""
if command -v love >/dev/null 2>&1; then
	PEER="love"
fi

engine () { BENCH_FRAMES="$1" $PIN "$BUILD/src/host/vexo" --headless --unpaced --size 1600x1000 --log-level error "${@:2}" "$ROOT/bench/text-lines"; }
floor () { $PIN "$FLOOR" "$1"; }
peer () { BENCH_FRAMES="$1" $PIN "$PEER" "$ROOT/bench/love-text-lines" 2>/dev/null; }

if [ -n "$SHOTS" ]; then
	mkdir -p "$SHOTS"
	engine 20 --screenshot "$SHOTS/engine.png" >/dev/null
	SHOT="$SHOTS/floor.ppm" floor 20 >/dev/null
	if [ -n "$PEER" ]; then
		BENCH_SHOT="$SHOTS/peer.png" peer 20 >/dev/null
	fi
	echo "engine against floor: $(python3 "$ROOT/bench/frames.py" diff "$SHOTS/engine.png" "$SHOTS/floor.ppm")"
	python3 "$ROOT/bench/frames.py" side "$SHOTS/all.png" "$SHOTS/engine.png" "$SHOTS/floor.ppm" ${PEER:+"$SHOTS/peer.png"}
fi

echo "load: $(uptime | sed 's/.*load average: //')"
printf "%-6s %10s %10s %10s %9s %9s\n" "round" "engine ms" "peer ms" "floor ms" "eng/peer" "eng/flr"
engineAll=() peerAll=() floorAll=() toPeer=() toFloor=()
for round in $(seq "$ROUNDS"); do
	engineMs="$(field ms/frame "$(engine "$FRAMES")")"
	peerMs=""
	if [ -n "$PEER" ]; then
		peerMs="$(field ms/frame "$(peer "$FRAMES" || true)")"
	fi
	floorMs="$(field ms/frame "$(floor "$FRAMES")")"
	if [ -z "$engineMs" ] || [ -z "$floorMs" ]; then
		echo "text.sh: no figure in round $round: engine '$engineMs', floor '$floorMs'" >&2
		exit 1
	fi
	engineAll+=("$engineMs") floorAll+=("$floorMs")
	toFloor+=("$(awk -v a="$engineMs" -v b="$floorMs" 'BEGIN { print a / b }')")
	if [ -n "$peerMs" ]; then
		peerAll+=("$peerMs")
		toPeer+=("$(awk -v a="$engineMs" -v b="$peerMs" 'BEGIN { print a / b }')")
	fi
	printf "%-6s %10s %10s %10s %9s %9s\n" "$round" "$engineMs" "${peerMs:--}" "$floorMs" \
		"$(ratio "$engineMs" "$peerMs" 2)" "$(ratio "$engineMs" "$floorMs" 2)"
done

least () { printf "%s\n" "$@" | sort -g | head -n 1; }
engineFast="$(least "${engineAll[@]}")"
floorFast="$(least "${floorAll[@]}")"
peerFast=""
if [ "${#peerAll[@]}" -gt 0 ]; then
	peerFast="$(least "${peerAll[@]}")"
fi
printf "%-6s %10s %10s %10s %9s %9s\n" "fast" "$engineFast" "${peerFast:--}" "$floorFast" \
	"$(ratio "$engineFast" "$peerFast" 2)" "$(ratio "$engineFast" "$floorFast" 2)"
printf "%-6s %10s %10s %10s %9s %9s\n" "median" "$(median 3 "${engineAll[@]}")" \
	"$( [ "${#peerAll[@]}" -gt 0 ] && median 3 "${peerAll[@]}" || echo -)" "$(median 3 "${floorAll[@]}")" \
	"$( [ "${#toPeer[@]}" -gt 0 ] && echo "$(median 2 "${toPeer[@]}")x" || echo -)" "$(median 2 "${toFloor[@]}")x"
echo "load: $(uptime | sed 's/.*load average: //')"
