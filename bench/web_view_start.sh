#!/usr/bin/env bash
# The first initWebView of a run, in a window under Xvfb: builds the engine
# in Release, runs bench/web-view-start REPEAT (5) times, each in a new
# process as a game's first web view is, and prints the median of each
# figure in seconds: initWebView (GTK's and WebKit's start), the first load
# call (the first web process starts) and the longest frame after.
# Run by hand from anywhere: bash bench/web_view_start.sh
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-bench"
JOBS="${JOBS:-3}"
REPEAT="${REPEAT:-5}"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_SANITIZE=OFF -DVEXO_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target vexo >/dev/null

export SDL_VIDEODRIVER=x11 VEXO_AUDIO_OUTPUT=null
runs="$(for _ in $(seq "$REPEAT"); do
	xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/src/host/vexo" "$ROOT/bench/web-view-start" 2>/dev/null | grep "init="
done)"

median () { sed -n "s|.*$1=\([0-9.]*\).*|\1|p" <<<"$runs" | sort -n | awk '{ v [ NR ] = $1 } END { print v [ int (( NR + 1 ) / 2 )] }'; }
printf "%-22s %8s\n" "first web view" "seconds"
printf "%-22s %8s\n" "initWebView" "$(median init)"
printf "%-22s %8s\n" "first load call" "$(median load)"
printf "%-22s %8s\n" "longest frame after" "$(median longest-frame)"
