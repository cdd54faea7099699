#!/usr/bin/env bash
# The sprite benchmark beside its floor and its peer: builds the engine in
# Release and the exact floor program (the engine's own picture from one
# static buffer in one draw, into a framebuffer object of its own and paced
# by a fence a frame as the engine paces its frames), runs both headless for
# each case, and the peer engine's scene (bench/love-sprites) too when `love`
# is installed, and prints a table of ms per frame, the ratios to the floor,
# draw calls per frame and the engine's peak resident memory (with GNU time
# installed); last, how much more each program's time grew than the count
# from the first case at 3 px to the 40,000 one, and the engine's growth over
# the floor's.
# Run by hand from anywhere: bash bench/sprites.sh
# FRAMES (300) frames per run; each case runs REPEAT (5) times, engine, floor
# and peer in turn, and the fastest run of each counts, as other work on the
# machine only ever slows a run down. PIN ("taskset -c 13,14" where the
# machine has those cores) runs every program on the same cores; PIN= runs
# them anywhere.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# The floor program sits in the shared folder beside the checkout, or beside
# the folder of worktrees; FLOOR_SOURCE names another.
FLOOR_SOURCE="${FLOOR_SOURCE:-}"
if [ -z "$FLOOR_SOURCE" ]; then
	for candidate in "$ROOT/../shared" "$ROOT/../../shared"; do
		if [ -f "$candidate/bench/floor-exact.c" ]; then
			FLOOR_SOURCE="$candidate/bench/floor-exact.c"
			break
		fi
	done
fi
FLOOR="$BUILD/floor-exact"
FRAMES="${FRAMES:-300}"
REPEAT="${REPEAT:-5}"
if [ -z "${PIN+set}" ]; then
	PIN=""
	if [ "$(nproc --all)" -ge 15 ]; then
		PIN="taskset -c 13,14"
	fi
fi

build_release vexo

if [ -z "$FLOOR_SOURCE" ] || [ ! -f "$FLOOR_SOURCE" ]; then
	echo "sprites.sh: no floor program (shared/bench/floor-exact.c beside the checkout; FLOOR_SOURCE names it)" >&2
	exit 1
fi
cc -O2 "$FLOOR_SOURCE" -o "$FLOOR" -lSDL2 -lGLESv2 -lm
# As the engine headless: a framebuffer object never presented, a fence a frame.
export FBO=1 SYNC=fence

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# The peer engine runs the same scene (bench/love-sprites) when it is installed.
PEER=""
if command -v love >/dev/null 2>&1; then
	PEER="love"
fi

# The engine's peak resident set in MB, read by GNU time where it is installed.
MEMORY="$BUILD/sprites-memory"
measure () {
	if [ -x /usr/bin/time ]; then
		$PIN /usr/bin/time -f "%M" -o "$MEMORY" "$@"
	else
		$PIN "$@"
	fi
}
peakMB () { [ -s "$MEMORY" ] && awk '{ printf "%.0f", $1 / 1024 }' "$MEMORY"; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all) cores; ${PIN:-unpinned}"
printf "%-8s %-6s %10s %10s %10s %8s %8s %7s %7s %7s\n" "N" "size" "engine ms" "love ms" "floor ms" "eng/flr" "love/flr" "draws" "love dr" "eng MB"

# N, engine scale, floor half size, label
while read -r count scale half label; do
	engineMs=""
	peerMs=""
	floorMs=""
	draws=""
	peerDraws=""
	rm -f "$MEMORY"
	for _ in $(seq "$REPEAT"); do
		engine="$(BENCH_SPRITES="$count" BENCH_SCALE="$scale" BENCH_FRAMES="$FRAMES" \
			measure "$BUILD/src/host/vexo" --headless --unpaced --log-level error "$ROOT/samples/bench-sprites")"
		floor="$($PIN "$FLOOR" "$count" "$FRAMES" "$half")"
		engineMs="$(fastest "$engineMs" "$(field ms/frame "$engine")")"
		floorMs="$(fastest "$floorMs" "$(field ms/frame "$floor")")"
		draws="$(field draws/frame "$engine")"
		if [ -n "$PEER" ]; then
			peer="$(BENCH_SPRITES="$count" BENCH_SCALE="$scale" BENCH_FRAMES="$FRAMES" \
				$PIN "$PEER" "$ROOT/bench/love-sprites" 2>/dev/null || true)"
			peerMs="$(fastest "$peerMs" "$(field ms/frame "$peer")")"
			peerDraws="$(field draws/frame "$peer")"
		fi
	done
	if [ -z "$engineMs" ] || [ -z "$floorMs" ]; then
		echo "sprites.sh: no figure for N=$count ($label): engine '$engine', floor '$floor'" >&2
		exit 1
	fi
	memory="$(peakMB || true)"
	printf "%-8s %-6s %10s %10s %10s %8s %8s %7s %7s %7s\n" "$count" "$label" "$engineMs" "${peerMs:--}" "$floorMs" \
		"$(ratio "$engineMs" "$floorMs" 2)" "$(ratio "$peerMs" "$floorMs" 2)" "$draws" "${peerDraws:--}" "${memory:--}"
	if [ "$label" = 3px ]; then
		if [ -z "${firstCount:-}" ]; then
			firstCount="$count" firstEngine="$engineMs" firstFloor="$floorMs" firstPeer="$peerMs"
		elif [ "$count" = 40000 ]; then
			growth="$(awk -v e0="$firstEngine" -v e1="$engineMs" -v f0="$firstFloor" -v f1="$floorMs" \
				-v p0="$firstPeer" -v p1="$peerMs" -v n="$(( count / firstCount ))" 'BEGIN {
				printf "growth %d to %d (count x%d): engine x%.2f floor x%.2f", '"$firstCount"', '"$count"', n, e1 / e0, f1 / f0
				if ( p0 != "" && p1 != "" ) printf " love x%.2f", p1 / p0
				printf "; engine over floor x%.3f", ( e1 / e0 ) / ( f1 / f0 ) }')"
		fi
	fi
done <<'CASES'
10000 1 16 32px
5000 0.1 1.6 3px
10000 0.1 1.6 3px
20000 0.1 1.6 3px
40000 0.1 1.6 3px
50000 0.1 1.6 3px
CASES
echo "${growth:-}"
