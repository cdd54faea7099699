#!/usr/bin/env bash
# The first initWebView of a run, in a window under Xvfb: builds the engine
# in Release, runs bench/web-view-start REPEAT (5) times, each in a new
# process as a game's first web view is, and prints the median of each
# figure in seconds: the initWebView call, the first load call, the time
# from initWebView until the page has loaded (the module's opening, GTK's
# and WebKit's start and the first web process, across frames), and the
# longest wait between two frames from the frame before initWebView to a
# second after the page loaded; and the longest of those waits in any run.
# Run by hand from anywhere: bash bench/web_view_start.sh
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
REPEAT="${REPEAT:-5}"

build_release vexo

export SDL_VIDEODRIVER=x11 VEXO_AUDIO_OUTPUT=null
runs="$(for _ in $(seq "$REPEAT"); do
	xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/src/host/vexo" "$ROOT/bench/web-view-start" 2>/dev/null | grep "init="
done)"

printf "%-26s %8s\n" "first web view" "seconds"
printf "%-26s %8s\n" "initWebView" "$(median 3 $(field init "$runs"))"
printf "%-26s %8s\n" "first load call" "$(median 3 $(field load "$runs"))"
printf "%-26s %8s\n" "page loaded" "$(median 3 $(field loaded "$runs"))"
printf "%-26s %8s\n" "longest frame gap" "$(median 3 $(field longest-frame "$runs"))"
printf "%-26s %8s\n" "longest frame gap, any run" "$(field longest-frame "$runs" | sort -g | tail -1)"
