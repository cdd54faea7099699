#!/usr/bin/env bash
# Checks the layer rule of docs/architecture.md: a folder under src/ includes
# only itself and the folders of lower layers. The graphics layer's parts
# (sub-folders of src/gfx) are layers of their own. Prints each include that
# breaks it and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Layers from the bottom; folders on one line are siblings and never include
# each other.
layers=(
	"platform"
	"foundation"
	"core"
	"gfx/image"
	"sim"
	"util luaext"
	"http"
	"gfx/device"
	"gfx/deck gfx/text"
	"gfx"
	"scene"
	"audio physics skeletal"
	"vexo-iphone"
	"host"
)

declare -A rank
for i in "${!layers[@]}"; do
	for folder in ${layers[$i]}; do
		rank[$folder]=$i
	done
done

broken=0
while IFS= read -r dir; do
	folder=${dir#src/}
	if [[ -z "${rank[$folder]:-}" ]]; then
		echo "src/$folder: not a layer of docs/architecture.md" >&2
		broken=1
		continue
	fi
	while IFS=: read -r file line text; do
		target=$(sed -E 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"(.*)/[^/]*".*|\1|' <<<"$text")
		[[ -n "${rank[$target]:-}" && "$target" != "$folder" ]] || continue
		if (( rank[$target] >= rank[$folder] )); then
			echo "$file:$line: $folder includes ${text#*#include } from $target, which is not below it" >&2
			broken=1
		fi
	done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/' "$dir"/* /dev/null 2>/dev/null || true)
done < <(find src -mindepth 1 -type d | sort)
exit $broken
