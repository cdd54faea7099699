#!/usr/bin/env bash
# Sets the machine up, builds the optimised host and runs a sample game:
#   scripts/sample.sh [sample name] [vexo options...]   (default: showcase)
# Without a display the sample runs headless for a fixed number of frames and
# the last one is saved as build/<sample>.png, unless the options say
# otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
sample=${1:-showcase}
shift || true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target vexo

# The options given come after these, so they win.
options=(--log-level warning)
screenshot=
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
	options+=(--headless)
	case " $* " in *" --frames "*) ;; *) options+=(--frames 300) ;; esac
	case " $* " in
		*" --screenshot "*) ;;
		*) screenshot=$PWD/build/$sample.png; options+=(--screenshot "$screenshot") ;;
	esac
fi
status=0
build/src/host/vexo "${options[@]}" "$@" "samples/$sample" || status=$?
if [ -n "$screenshot" ] && [ "$status" -eq 0 ]; then
	echo "sample.sh: the last frame is in $screenshot"
fi
exit "$status"
