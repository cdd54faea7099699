#!/usr/bin/env bash
# Builds the fuzz targets of the decoders with clang in build-fuzz and runs them.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   by hand: each target (all by default)
#                                           for SECONDS (300 by default); what the
#                                           fuzzer learns stays in fuzz/corpus-run/
#   scripts/fuzz.sh --ci                    replays the seeds and any kept corpus,
#                                           then runs each target a few seconds
#   --build DIR (before the others)         uses the targets of a build folder
#                                           already configured with VEXO_FUZZ
#                                           (scripts/test.sh passes its own)
#
# A crash, leak or sanitizer report stops the script with the target's output;
# the input that caused it is written to fuzz/corpus-run/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

TARGETS=(fuzz_catalog fuzz_font fuzz_grammar fuzz_jpeg fuzz_json fuzz_lua_codecs fuzz_parser fuzz_pex fuzz_png fuzz_pvr fuzz_readers fuzz_run_data fuzz_skeletal_atlas fuzz_skeletal_json fuzz_skeletal_loader fuzz_sound fuzz_xml fuzz_zip)
build=build-fuzz
configure=1
if [ "${1:-}" = "--build" ]; then
	build=${2:?--build needs a folder}
	configure=0
	shift 2
fi
ci=0
seconds=300
if [ "${1:-}" = "--ci" ]; then
	ci=1
	seconds=4
	shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
	seconds=$1
	shift
fi
[ $# -gt 0 ] && TARGETS=("$@")

jobs=$(( $(nproc) < 3 ? $(nproc) : 3 ))
if [ $configure -eq 1 ]; then
	cmake -S . -B "$build" -G Ninja -DVEXO_FUZZ=ON -DVEXO_BUILD_TESTS=OFF \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "$jobs" --target fuzz_seeds "${TARGETS[@]}"

# Seeds (and logs, below) of this run alone, so several runs of the script
# can go side by side.
seeds=$(mktemp -d "$build"/seeds.XXXXXX)
trap 'rm -rf "$seeds"' EXIT
"$build"/fuzz/fuzz_seeds "$seeds"

# Sounds are made by sox (scripts/setup.sh installs it): short files of the
# kinds a game ships, Ogg ones chained, with stray pages and cut short, and
# Ogg named otherwise.
sound_seeds () {
	local out=$seeds/fuzz_sound
	command -v sox >/dev/null || { echo "fuzz: sox makes the sound seeds; run scripts/setup.sh" >&2; return 1; }
	mkdir -p "$out"
	sox -n -r 8000 -c 1 -b 16 "$out/mono.wav" synth 0.05 sine 440
	sox -n -r 11025 -c 2 -b 8 "$out/stereo.wav" synth 0.05 square 220
	sox -n -r 8000 -c 1 "$out/tone.aiff" synth 0.05 sine 330
	sox -n -r 8000 -c 1 "$out/tone.flac" synth 0.05 sine 550
	sox -n -r 8000 -c 1 "$out/mono.ogg" synth 0.1 sine 440
	sox -n -r 22050 -c 2 "$out/stereo.ogg" synth 0.1 sine 660
	cat "$out/mono.ogg" "$out/stereo.ogg" > "$out/chained.ogg"
	# Chained files with a stray page: of the first link between later ones,
	# or of a serial number no link has, between links or after the last.
	sox -n -r 8000 -c 1 "$seeds/third.ogg" synth 0.1 sine 330
	python3 fuzz/ogg_stray_page.py "$out/stray" "$out/mono.ogg" "$out/stereo.ogg" "$seeds/third.ogg"
	head -c 3000 "$out/stereo.ogg" > "$out/short.ogg"
	# An input of an odd size is named ".ogg", of an even size not: the same
	# file a byte longer is routed by its content alone in one of the two.
	{ cat "$out/mono.ogg"; printf '\0'; } > "$out/mono-padded.ogg"
}
[[ " ${TARGETS[*]} " == *" fuzz_sound "* ]] && sound_seeds

run=fuzz/corpus-run
artifacts=$run/artifacts
mkdir -p "$artifacts"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
# The third-party blocks the tests' leak checker knows of.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Inputs the size of a large archive entry, so zip entries are streamed, or
# of an image file with several chunks or scans.
max_len () {
	case $1 in
		fuzz_zip|fuzz_jpeg|fuzz_png) echo 65536 ;;
		*) echo 16384 ;;
	esac
}

failed=0
passed=0
for target in "${TARGETS[@]}"; do
	corpus=$run/$target
	mkdir -p "$corpus"
	if [ $ci -eq 1 ]; then
		# New inputs go to a scratch folder: CI leaves the kept corpus as it was.
		scratch=$(mktemp -d)
		dirs=("$scratch" "$corpus" "$seeds/$target")
	else
		dirs=("$corpus" "$seeds/$target")
	fi
	# A log of this run's own, kept only when the target fails.
	log=$(mktemp "$build/$target.XXXXXX.log")
	# Targets print what they refuse on stdout; the fuzzer's report stays on stderr.
	if "$build"/fuzz/$target -max_total_time="$seconds" -max_len="$(max_len "$target")" \
		-timeout=20 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
		-artifact_prefix="$artifacts/$target-" "${dirs[@]}" >"$log" 2>&1; then
		runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
		echo "$target: ${runs:-?} runs in ${seconds}s, no report"
		rm -f "$log"
		passed=$(( passed + 1 ))
	else
		echo "$target: FAILED (log: $log)"
		grep -v '^#[0-9]' "$log" | tail -60
		failed=$(( failed + 1 ))
	fi
	[ $ci -eq 1 ] && rm -rf "$scratch"
done
echo "fuzz: $passed passed, $failed failed"
[ $failed -eq 0 ]
