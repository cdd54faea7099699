#!/usr/bin/env bash
# The first initWebView of a run, and a second view after it, in a window
# under Xvfb: builds the engine in Release, runs bench/web-view-start
# REPEAT (5) times for each way a view is filled (CASE: "loaded", a load in
# the frame of initWebView; "later", shown with nothing loaded for a second,
# then loaded; "shown", made hidden and shown with nothing loaded, then
# loaded), each in a new process as a game's first web view is, and prints
# the median of each figure in seconds: the initWebView call, the first
# load call, the time from the load call until the page has loaded (for
# the first view of "loaded", the module's opening, GTK's and WebKit's
# start and the first web process, across frames), and the longest wait
# between two frames from the frame before initWebView to a second after
# the page loaded, for the first view and for the second; and the longest
# of those waits in any run.
# Run by hand from anywhere: bash bench/web_view_start.sh
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
REPEAT="${REPEAT:-5}"

build_release vexo vexo_webview_gtk

export SDL_VIDEODRIVER=x11 VEXO_AUDIO_OUTPUT=null
printf "%-8s %8s %8s %8s %8s %8s %8s %8s\n" "seconds" "init" "load" "loaded" "gap" "gap max" "2nd gap" "2nd max"
for case in loaded later shown; do
	runs="$(for _ in $(seq "$REPEAT"); do
		CASE=$case xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/src/host/vexo" "$ROOT/bench/web-view-start" 2>/dev/null | grep "init="
	done)"
	printf "%-8s %8s %8s %8s %8s %8s %8s %8s\n" "$case" \
		"$(median 3 $(field init "$runs"))" "$(median 3 $(field load "$runs"))" "$(median 3 $(field loaded "$runs"))" \
		"$(median 3 $(field gap "$runs"))" "$(field gap "$runs" | sort -g | tail -1)" \
		"$(median 3 $(field gap2 "$runs"))" "$(field gap2 "$runs" | sort -g | tail -1)"
done
printf "(gap: the longest wait between two frames around the first view; 2nd: around the second)\n"
