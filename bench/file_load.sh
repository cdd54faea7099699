#!/usr/bin/env bash
# The memory a whole-file load holds: a data buffer's load of a sparse file
# of BYTES (1,000,000,000) bytes, at once and in the background, each in a
# process of its own (bench/file-load). Prints what each run reports: the
# peak resident memory the load added, in MB and per byte of the file (1.00
# is the file held once), and the processor seconds it took.
# Run by hand from anywhere: bash bench/file_load.sh
# VEXO names another build of the program to run instead of the Release
# build made here (an older one, to compare).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
BYTES="${BYTES:-1000000000}"

release_vexo
file="$(mktemp)"
trap 'rm -f "$file"' EXIT
truncate -s "$BYTES" "$file"
cat "$file" >/dev/null

for async in 0 1; do
	printf "%s " "$([ "$async" = 1 ] && echo loadAsync || echo load)"
	FILE_LOAD_PATH="$file" FILE_LOAD_ASYNC="$async" "$VEXO" --headless --frames 600 "$ROOT/bench/file-load" 2>&1 | grep "loaded=" || echo "(no report: the run ended without one)"
done
