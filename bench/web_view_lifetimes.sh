#!/usr/bin/env bash
# Many web views in one run, in a window under Xvfb: builds the engine in
# Release, runs bench/web-view-lifetimes REPEAT (5) times (BURSTS bursts of
# PER views, each burst made and loaded in one frame and dropped in one),
# and prints the median and the largest of each longest wait between two
# frames in seconds: after a frame that made and loaded a burst, after one
# that dropped a burst, and after any other frame; then of the longest time
# one burst's calls took, to make and load its views and to drop them.
# Run by hand from anywhere: bash bench/web_view_lifetimes.sh
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
REPEAT="${REPEAT:-5}"

build_release vexo vexo_webview_gtk

export SDL_VIDEODRIVER=x11 VEXO_AUDIO_OUTPUT=null
runs="$(for _ in $(seq "$REPEAT"); do
	xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/src/host/vexo" "$ROOT/bench/web-view-lifetimes" 2>/dev/null | grep "made="
done)"
printf "%-10s %8s %8s\n" "seconds" "median" "max"
for phase in made dropped other making dropping; do
	printf "%-10s %8s %8s\n" "$phase" "$(median 3 $(field $phase "$runs"))" "$(field $phase "$runs" | sort -g | tail -1)"
done
