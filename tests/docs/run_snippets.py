#!/usr/bin/env python3
"""Runs the Lua snippets of a guide as the game they build, headless.

  run_snippets.py --host VEXO GUIDE.md [--frames N] [--check CHECK.lua]

The ```lua blocks of the guide are put one after the other into the main.lua
of a scratch game folder, beside the files the guide shows (a block opened
as ```json arm.json is written as arm.json) and those the guides ask for (ball.png;
sheet.png, two 32x32 frames side by side, each red above and blue or green
below; font.ttf, bounce.wav), and the host runs it with --headless
--frames N and a screenshot, its sandbox folders inside the scratch folder.
It fails when the host fails, when the engine logs a refusal (a message with
a traceback), or when the snippets do not all run.

A check is Lua put after the snippets in the same chunk, so it sees the
guide's locals; it holds what the guide says its game does. Before the
snippets, the callbacks the guide sets on the touch and keyboard sensors are
noted in the global table guideInput (guideInput.touch, guideInput.keyboard),
so that a check can hold a key or a touch as the host would deliver it. The
check runs in a coroutine that ends the game once it is done; it must get
there within N frames (600 by default with a check).
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DONE = "@snippets done"
CHECKED = "@check done"

# Ahead of the snippets: the sensors' callbacks, as the guide sets them.
PRELUDE = """guideInput = {}
for _, name in ipairs { "touch", "keyboard" } do
	local sensor = VEXOInputMgr.device [ name ]
	local setCallback = sensor.setCallback
	sensor.setCallback = function ( self, callback )
		guideInput [ name ] = callback
		setCallback ( self, callback )
	end
end
"""

# After them: the check, in a coroutine that ends the game when it is done.
CHECK = """VEXOCoroutine.new ():run ( function ()
%s
	print ( "%s" )
	os.exit ( 0 )
end )
"""


def snippets(path):
    """The guide's Lua blocks, and its files: a block opened as ```LANGUAGE NAME
    (```json arm.json) is the file NAME of the game folder."""
    blocks, files, current, name = [], {}, None, None
    for line in open(path, encoding="utf-8"):
        fence = line.strip()
        if current is None and fence.startswith("```"):
            words = fence[3:].split()
            if words == ["lua"] or len(words) == 2:
                current, name = [], words[1] if len(words) == 2 else None
        elif current is not None and fence == "```":
            if name:
                files[name] = "".join(current)
            else:
                blocks.append("".join(current))
            current = None
        elif current is not None:
            current.append(line)
    return blocks, files


def write_rgba_png(path, width, height, pixel):
    # 8-bit RGBA, pixel ( x, y ) giving each pixel's four bytes, y down from the top row.
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(pixel(x, y) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                   + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def write_png(path, size):
    # A white disc on transparent.
    def pixel(x, y):
        inside = (x - size / 2 + 0.5) ** 2 + (y - size / 2 + 0.5) ** 2 <= (size / 2) ** 2
        return b"\xff\xff\xff\xff" if inside else b"\0\0\0\0"
    write_rgba_png(path, size, size, pixel)


def write_sheet(path):
    # Two 32x32 frames side by side, each red in its top half; below it the
    # first is blue, the second green.
    def pixel(x, y):
        if y < 16:
            return b"\xff\0\0\xff"
        return b"\0\0\xff\xff" if x < 32 else b"\0\xff\0\xff"
    write_rgba_png(path, 64, 32, pixel)


def write_wav(path):
    # A tenth of a second of a falling click, mono 16-bit.
    with wave.open(path, "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(44100)
        frames = 4410
        file.writeframes(b"".join(struct.pack("<h", int(12000 * (1 - i / frames) * (1 if (i // 50) % 2 else -1)))
                                  for i in range(frames)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--frames", type=int)
    parser.add_argument("--check")
    parser.add_argument("guide")
    args = parser.parse_args()

    blocks, files = snippets(args.guide)
    if not blocks:
        sys.exit("run_snippets: no Lua snippets in %s" % args.guide)
    scratch = tempfile.mkdtemp(prefix="vexo_snippets_")
    try:
        game = os.path.join(scratch, "game")
        os.mkdir(game)
        write_png(os.path.join(game, "ball.png"), 32)
        write_sheet(os.path.join(game, "sheet.png"))
        write_wav(os.path.join(game, "bounce.wav"))
        shutil.copy(FONT, os.path.join(game, "font.ttf"))
        for name, text in files.items():
            with open(os.path.join(game, os.path.basename(name)), "w", encoding="utf-8") as file:
                file.write(text)
        with open(os.path.join(game, "main.lua"), "w", encoding="utf-8") as main_lua:
            if args.check:
                main_lua.write(PRELUDE)
            for number, block in enumerate(blocks, 1):
                main_lua.write("-- snippet %d\n%s\n" % (number, block))
            main_lua.write('print ( "%s" )\n' % DONE)
            if args.check:
                main_lua.write("-- the check\n" + CHECK % (open(args.check, encoding="utf-8").read(), CHECKED))
        frames = args.frames or (600 if args.check else 120)

        env = dict(os.environ)
        env.update(XDG_DATA_HOME=os.path.join(scratch, "data"), XDG_CACHE_HOME=os.path.join(scratch, "cache"))
        env.setdefault("SDL_VIDEODRIVER", "offscreen")
        env.setdefault("VEXO_AUDIO_OUTPUT", "null")
        screenshot = os.path.join(scratch, "shot.png")
        result = subprocess.run([args.host, "--headless", "--frames", str(frames), "--screenshot", screenshot, game],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True)
        output = result.stdout
        problems = []
        if result.returncode != 0:
            problems.append("the host exited with %d" % result.returncode)
        if "stack traceback" in output:
            problems.append("the engine logged an error")
        if DONE not in output:
            problems.append("the snippets did not all run")
        if args.check and CHECKED not in output:
            problems.append("the check did not get to its end")
        if not os.path.exists(screenshot):
            problems.append("no screenshot was written")
        if problems:
            print(output)
            print("\n".join("%s: %s" % (args.guide, problem) for problem in problems), file=sys.stderr)
            return 1
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
