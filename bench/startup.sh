#!/usr/bin/env bash
# Start-up beside the peer: the engine's smallest game, which draws one
# frame (bench/startup, headless: the clear colour, then also one textured
# quad), and the peer engine's smallest that draws (bench/love-startup: one
# rectangle, then nothing), each as a whole process from its start to its
# exit, the four run in turn in each round. Prints the median wall time of
# each, its median peak resident memory read by GNU time and the shared
# libraries its process has mapped, then the medians of the rounds' own
# time ratios (a machine shared with other work slows the runs of one round
# alike more often than it slows one of them).
# Run by hand from anywhere: bash bench/startup.sh
# RUNS (10) rounds. VEXO names another build of the program to time instead
# of the Release build made here (its modules beside it).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
RUNS="${RUNS:-10}"

release_vexo
if ! command -v love >/dev/null 2>&1; then
	echo "startup.sh: the peer engine is not installed (apt-get install love)" >&2
	exit 1
fi
if [ ! -x /usr/bin/time ]; then
	echo "startup.sh: GNU time is not installed (apt-get install time)" >&2
	exit 1
fi

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Runs the command; sets seconds, peakMiB and libraries.
OUT="$(mktemp)"
MEMORY="$(mktemp)"
trap 'rm -f "$OUT" "$MEMORY"' EXIT
measure () {
	local start=$EPOCHREALTIME
	/usr/bin/time -f "%M" -o "$MEMORY" "$@" >"$OUT" 2>/dev/null
	local end=$EPOCHREALTIME
	seconds="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')"
	peakMiB="$(awk '{ printf "%.1f", $1 / 1024 }' "$MEMORY")"
	libraries="$(field libraries "$(<"$OUT")")"
	if [ -z "$libraries" ]; then
		echo "startup.sh: '$*' printed no figure" >&2
		exit 1
	fi
}

# Per game: its command's environment and arguments.
GAMES=( "engine: one frame cleared" "engine: one textured quad" "love: one rectangle" "love: nothing drawn" )
run () {
	case $1 in
		0) measure "$VEXO" --headless --frames 1 --log-level error "$ROOT/bench/startup" ;;
		1) BENCH_QUAD=1 measure "$VEXO" --headless --frames 1 --log-level error "$ROOT/bench/startup" ;;
		2) measure love "$ROOT/bench/love-startup" ;;
		3) BENCH_RECTANGLE=0 measure love "$ROOT/bench/love-startup" ;;
	esac
}

declare -A times memories
ratioAim=()
ratioQuad=()
ratioBare=()
for round in $(seq "$RUNS"); do
	declare -A this
	for game in 0 1 2 3; do
		run "$game"
		times[$game]+="$seconds "
		memories[$game]+="$peakMiB "
		this[$game]=$seconds
		libraryCount[$game]=$libraries
	done
	ratioAim+=("$(awk -v a="${this[0]}" -v b="${this[2]}" 'BEGIN { print a / b }')")
	ratioQuad+=("$(awk -v a="${this[1]}" -v b="${this[2]}" 'BEGIN { print a / b }')")
	ratioBare+=("$(awk -v a="${this[0]}" -v b="${this[3]}" 'BEGIN { print a / b }')")
done

printf "%-28s %9s %10s %10s\n" "game" "seconds" "peak MiB" "libraries"
for game in 0 1 2 3; do
	# shellcheck disable=SC2086 # the lists are numbers split on spaces
	printf "%-28s %9s %10s %10s\n" "${GAMES[$game]}" "$(median 3 ${times[$game]})" "$(median 1 ${memories[$game]})" "${libraryCount[$game]}"
done
echo "time ratios, the median of the $RUNS rounds' own:"
printf "  %-44s %6sx\n" "engine cleared / love rectangle" "$(median 2 "${ratioAim[@]}")"
printf "  %-44s %6sx\n" "engine quad / love rectangle" "$(median 2 "${ratioQuad[@]}")"
printf "  %-44s %6sx\n" "engine cleared / love nothing drawn" "$(median 2 "${ratioBare[@]}")"
