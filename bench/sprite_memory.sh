#!/usr/bin/env bash
# What a sprite of samples/bench-sprites costs in memory and in cache misses:
# builds the engine in Release, prints bench_sprite_bytes' tables (the bytes
# a sprite costs at 5,000 and 40,000 sprites, step by step, split into Lua's
# blocks, the engine's pooled objects and the rest of the heap), then the
# cache misses a frame per sprite at 5,000 and 40,000: two runs of the scene
# that differ only in their number of frames, the difference over the frames
# between them. The misses come from the processor's counters through
# `perf stat` where the machine gives them; where it does not (a virtual
# machine without them), from cachegrind's simulation of this machine's
# caches when valgrind is installed, whole process and the engine's own
# code (functions named VEXO* or TQ*) apart.
# Run by hand from anywhere: bash bench/sprite_memory.sh
# COUNTS ("5000 40000"); PIN as for bench/sprites.sh; FRAMES ("20 60") the
# two runs' timed frames for perf, SIM_FRAMES ("4 12") under cachegrind;
# SIM_LL ("33554432,16,64") the last-level cache it simulates (size, ways,
# line), as it reads a virtual machine's L3 wrong.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
COUNTS="${COUNTS:-5000 40000}"
if [ -z "${PIN+set}" ]; then
	PIN=""
	if [ "$(nproc --all)" -ge 15 ]; then
		PIN="taskset -c 13,14"
	fi
fi

build_release vexo bench_sprite_bytes
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc --all) cores; ${PIN:-unpinned}"
$PIN "$BUILD/bench/bench_sprite_bytes" --benchmark_format=console 2>/dev/null | sed -n '/sprites: bytes/,/^sizeof/p'

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
scene () { BENCH_SPRITES="$1" BENCH_SCALE=0.1 BENCH_FRAMES="$2" "${@:3}" "$BUILD/src/host/vexo" --headless --unpaced \
	--log-level error "$ROOT/samples/bench-sprites" >/dev/null; }

EVENTS="cache-misses,L1-dcache-load-misses"
counters () {
	local out
	command -v perf >/dev/null 2>&1 && out="$(perf stat -x, -e "$EVENTS" true 2>&1 >/dev/null)" || return 1
	! grep -q "not supported\|not counted" <<<"$out"
}
if counters; then
	read -r first second <<<"${FRAMES:-20 60}"
	# The counts of one run, comma-separated, in EVENTS' order.
	counted () { scene "$1" "$2" $PIN perf stat -x, -o "$WORK/stat" -e "$EVENTS"; \
		awk -F, '$1 ~ /^[0-9]+$/ { printf "%s%s", sep, $1; sep = "," }' "$WORK/stat"; }
	echo
	echo "cache misses a frame per sprite (perf stat, $first and $second timed frames)"
	printf "%-8s %14s %18s\n" "N" "cache-misses" "L1-dcache-load"
	for count in $COUNTS; do
		a="$(counted "$count" "$first")"
		b="$(counted "$count" "$second")"
		awk -v a="$a" -v b="$b" -v n="$count" -v f=$(( second - first )) 'BEGIN { split ( a, x, "," ); split ( b, y, "," )
			printf "%-8d %14.2f %18.2f\n", n, ( y [ 1 ] - x [ 1 ]) / f / n, ( y [ 2 ] - x [ 2 ]) / f / n }'
	done
elif command -v valgrind >/dev/null 2>&1; then
	read -r first second <<<"${SIM_FRAMES:-4 12}"
	# D1 and last-level data misses, all and the engine's own, of one run.
	simulated () {
		rm -f "$WORK"/cg.*
		scene "$1" "$2" $PIN valgrind --tool=cachegrind --cache-sim=yes \
			--LL="${SIM_LL:-33554432,16,64}" --cachegrind-out-file="$WORK/cg.%p" 2>/dev/null
		# Forked helpers leave files of their own: the run's is the largest.
		awk '/^events:/ { for ( i = 2; i <= NF; ++i ) at [ $i ] = i }
			/^fn=/ { engine = ( $0 ~ /^fn=(VEXO|TQ)/ ) }
			/^[0-9]/ { d1 = $at [ "D1mr" ] + $at [ "D1mw" ]; ll = $at [ "DLmr" ] + $at [ "DLmw" ]
				all1 += d1; allL += ll; if ( engine ) { eng1 += d1; engL += ll } }
			END { printf "%d,%d,%d,%d", all1, allL, eng1, engL }' "$(ls -S "$WORK"/cg.* | head -1)"
	}
	echo
	echo "data cache misses a frame per sprite (cachegrind's simulation, last level ${SIM_LL:-33554432,16,64}: the"
	echo "processor's counters are not available here; $first and $second timed frames; the engine's own code apart)"
	printf "%-8s %10s %10s %12s %12s\n" "N" "D1 all" "LL all" "D1 engine" "LL engine"
	for count in $COUNTS; do
		a="$(simulated "$count" "$first")"
		b="$(simulated "$count" "$second")"
		awk -v a="$a" -v b="$b" -v n="$count" -v f=$(( second - first )) 'BEGIN { split ( a, x, "," ); split ( b, y, "," )
			printf "%-8d %10.2f %10.2f %12.2f %12.2f\n", n, ( y [ 1 ] - x [ 1 ]) / f / n, ( y [ 2 ] - x [ 2 ]) / f / n,
				( y [ 3 ] - x [ 3 ]) / f / n, ( y [ 4 ] - x [ 4 ]) / f / n }'
	done
else
	echo "sprite_memory.sh: no cache-miss figures: perf has no counters here and valgrind is not installed" >&2
fi
