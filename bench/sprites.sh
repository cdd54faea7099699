#!/usr/bin/env bash
# The sprite benchmark beside its floor: builds the engine in Release and the
# floor program, runs both headless for each case and prints a table of
# ms per frame, their ratio and the engine's draw calls per frame.
# Run by hand from anywhere: bash bench/sprites.sh
# FRAMES (300) frames per run; each case runs REPEAT (3) times, engine and
# floor in turn, and the fastest run of each counts, as other work on the
# machine only ever slows a run down.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-bench"
FLOOR_SOURCE="$ROOT/../shared/bench/floor-sprites.c"
FLOOR="$BUILD/floor-sprites"
FRAMES="${FRAMES:-300}"
JOBS="${JOBS:-3}"
REPEAT="${REPEAT:-3}"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_SANITIZE=OFF -DVEXO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target vexo >/dev/null

if [ ! -f "$FLOOR_SOURCE" ]; then
	echo "sprites.sh: no floor program at $FLOOR_SOURCE" >&2
	exit 1
fi
cc -O2 "$FLOOR_SOURCE" -o "$FLOOR" -lSDL2 -lGLESv2 -lm

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Prints the number after "key=" in the line.
field () { sed -n "s|.*$1=\([0-9.]*\).*|\1|p" <<<"$2"; }

printf "%-8s %-6s %12s %12s %7s %12s\n" "N" "size" "engine ms" "floor ms" "ratio" "draws/frame"
# The smaller of two numbers; an empty one is not counted.
fastest () { awk -v a="$1" -v b="$2" 'BEGIN { if ( a == "" || ( b != "" && b + 0 < a + 0 )) print b; else print a }'; }

# N, engine scale, floor half size, label
while read -r count scale half label; do
	engineMs=""
	floorMs=""
	draws=""
	for _ in $(seq "$REPEAT"); do
		engine="$(BENCH_SPRITES="$count" BENCH_SCALE="$scale" BENCH_FRAMES="$FRAMES" \
			"$BUILD/src/host/vexo" --headless --unpaced --log-level error "$ROOT/samples/bench-sprites")"
		floor="$("$FLOOR" "$count" "$FRAMES" "$half")"
		engineMs="$(fastest "$engineMs" "$(field ms/frame "$engine")")"
		floorMs="$(fastest "$floorMs" "$(field ms/frame "$floor")")"
		draws="$(field draws/frame "$engine")"
	done
	if [ -z "$engineMs" ] || [ -z "$floorMs" ]; then
		echo "sprites.sh: no figure for N=$count ($label): engine '$engine', floor '$floor'" >&2
		exit 1
	fi
	ratio="$(awk -v e="$engineMs" -v f="$floorMs" 'BEGIN { printf "%.2f", e / f }')"
	printf "%-8s %-6s %12s %12s %6sx %12s\n" "$count" "$label" "$engineMs" "$floorMs" "$ratio" "$draws"
done <<'CASES'
10000 1 16 32px
10000 0.1 1.6 3px
50000 0.1 1.6 3px
CASES
