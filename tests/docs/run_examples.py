#!/usr/bin/env python3
"""Runs the examples of the Lua reference, each as a game of its own, headless.

  run_examples.py --host VEXO [CLASS...]

Every ```lua block of docs/lua-api-entries.txt is the body of a VEXOCoroutine
in a scratch game folder (so `coroutine.yield ()` waits one step), beside the
files the examples use (ball.png, a 32x32 white disc; bounce.wav, a tenth of a
second of mono 16-bit sound at 44100 Hz; font.ttf; the skeleton sample's
figure). An HTTP server on the loopback interface answers the HTTP examples:
its address is in the environment as VEXO_EXAMPLE_URL; GET /hello gives
"hello", POST /echo gives the body back. An example fails when the host fails,
when the engine logs an error with a traceback, or when it does not run to its
end. The examples of the classes that draw (DRAWING) leave their scene on
the screen: the host's screenshot of the last frame must show more than one
colour. Its errors name the line of the entries file. With class names, only
their examples run.
"""

import argparse
import concurrent.futures
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "lua-api"))
sys.path.insert(0, HERE)

import lua_api                                   # noqa: E402
from run_snippets import FONT, write_png, write_wav   # noqa: E402

DONE = "@example done"
# The classes whose examples must end with something on the screen.
DRAWING = {"VEXOCamera", "VEXOGfxQuadDeck2D", "VEXOGrid", "VEXOImage", "VEXOLayer", "VEXOParticleSystem", "VEXOProp",
           "VEXOSpineSkeleton", "VEXOTextBox", "VEXOTileDeck2D", "VEXOViewport"}
CHUNK = "docs/lua-api-entries.txt"

# The example, its lines where the entries file has them, run as a coroutine
# whose last act says it got there.
MAIN = """local file = assert ( io.open ( "example.lua" ))
local chunk = assert ( loadstring ( file:read ( "*a" ), "@%s" ))
file:close ()
VEXOCoroutine.new ():run ( function ()
	chunk ()
	print ( "%s" )
end )
""" % (CHUNK, DONE)


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, body):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/hello":
            self.answer(b"hello")
        else:
            self.send_error(404)

    def do_POST(self):
        self.answer(self.rfile.read(int(self.headers.get("Content-Length", 0))))

    def log_message(self, *args):
        pass


def png_colours(path):
    """The distinct RGB colours of an 8-bit RGBA PNG, as the host writes its screenshots."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    position, width, height, packed = 8, 0, 0, b""
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], "big")
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            if body[8:10] != b"\x08\x06" or body[12] != 0:
                raise ValueError("not an 8-bit RGBA PNG without interlacing")
        elif kind == b"IDAT":
            packed += body
        position += 12 + length
    raw = zlib.decompress(packed)
    stride = width * 4
    colours, previous = set(), bytearray(stride)
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + near[2]) & 255
        colours.update(bytes(line[i:i + 3]) for i in range(0, stride, 4))
        previous = line
    return colours


def fixtures(folder):
    write_png(os.path.join(folder, "ball.png"), 32)
    write_wav(os.path.join(folder, "bounce.wav"))
    shutil.copy(FONT, os.path.join(folder, "font.ttf"))
    for name in ("figure.atlas", "figure.json", "figure.png"):
        shutil.copy(os.path.join(ROOT, "samples", "skeleton", name), folder)


def run(host, scratch, name, number, line, text, url):
    game = os.path.join(scratch, "%s-%d" % (name, number))
    shutil.copytree(os.path.join(scratch, "fixtures"), game)
    with open(os.path.join(game, "example.lua"), "w", encoding="utf-8") as example:
        example.write("\n" * (line - 1) + text)
    with open(os.path.join(game, "main.lua"), "w", encoding="utf-8") as main_lua:
        main_lua.write(MAIN)
    env = dict(os.environ)
    env.update(XDG_DATA_HOME=os.path.join(game, ".data"), XDG_CACHE_HOME=os.path.join(game, ".cache"),
               VEXO_EXAMPLE_URL=url)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("VEXO_AUDIO_OUTPUT", "null")
    try:
        shot = os.path.join(game, ".screenshot.png")
        result = subprocess.run([host, "--headless", "--unpaced", "--frames", "1200", "--screenshot", shot, game],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True, timeout=120)
        output, code = result.stdout, result.returncode
    except subprocess.TimeoutExpired as expired:
        output, code = (expired.stdout or b"").decode(errors="replace"), "a timeout"
    problems = []
    if code != 0:
        problems.append("the host exited with %s" % code)
    if "stack traceback" in output:
        problems.append("the engine logged an error")
    if DONE not in output:
        problems.append("the example did not run to its end")
    if name in DRAWING and not problems:
        try:
            if len(png_colours(shot)) < 2:
                problems.append("its last frame is all one colour: it draws nothing")
        except (OSError, ValueError, zlib.error) as error:
            problems.append("its screenshot cannot be read: %s" % error)
    return name, line, output, problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("classes", nargs="*")
    args = parser.parse_args()

    _, sections = lua_api.read_entries()
    examples = [(name, number, line, text) for name, section in sorted(sections.items())
                for number, (line, text) in enumerate(section.examples, 1)
                if not args.classes or name in args.classes]
    if not examples:
        sys.exit("run_examples: no examples")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d" % server.server_address[1]
    scratch = tempfile.mkdtemp(prefix="vexo_examples_")
    failed = 0
    try:
        os.mkdir(os.path.join(scratch, "fixtures"))
        fixtures(os.path.join(scratch, "fixtures"))
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            jobs = [pool.submit(run, args.host, scratch, name, number, line, text, url)
                    for name, number, line, text in examples]
            for job in jobs:
                name, line, output, problems = job.result()
                if problems:
                    failed += 1
                    print(output)
                    print("\n".join("%s:%d: the example of %s: %s" % (CHUNK, line, name, problem)
                                    for problem in problems), file=sys.stderr)
    finally:
        server.shutdown()
        shutil.rmtree(scratch, ignore_errors=True)
    print("run_examples: %d of %d examples passed" % (len(examples) - failed, len(examples)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
