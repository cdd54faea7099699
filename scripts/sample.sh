#!/usr/bin/env bash
# Sets the machine up, builds the optimised host and runs a sample game:
#   scripts/sample.sh [sample name] [vexo options...]   (default: hello)
# Without a display the sample runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
sample=${1:-hello}
shift || true
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEXO_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target vexo
options=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
	options+=(--headless)
fi
exec build/src/host/vexo "${options[@]}" "$@" "samples/$sample"
