#!/usr/bin/env python3
# Pictures of the benchmarks' frames, with nothing but Python's own zlib: reads
# 8-bit PNG (grey, RGB, RGBA; not interlaced) and binary PPM files, and
#   frames.py diff A B               prints how many pixels differ and by how much at most
#   frames.py side OUT.png A B ...   writes the pictures side by side, to be looked at
#   frames.py crop OUT.png A X Y W H [ZOOM]   writes a part of one, enlarged
import struct
import sys
import zlib


def read_png(data):
	pos, chunks = 8, []
	while pos < len(data):
		length, kind = struct.unpack(">I4s", data[pos:pos + 8])
		chunks.append((kind, data[pos + 8:pos + 8 + length]))
		pos += 12 + length
	header = next(body for kind, body in chunks if kind == b"IHDR")
	width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
	channels = { 0: 1, 2: 3, 6: 4 }.get(colour)
	if depth != 8 or interlace or not channels:
		raise ValueError("only 8-bit grey, RGB and RGBA PNG without interlacing")
	raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
	stride, rows, previous = width * channels, [], bytearray(width * channels)
	for y in range(height):
		kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
		for i in range(stride):
			left = line[i - channels] if i >= channels else 0
			up, corner = previous[i], previous[i - channels] if i >= channels else 0
			if kind == 1: line[i] = (line[i] + left) & 255
			elif kind == 2: line[i] = (line[i] + up) & 255
			elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
			elif kind == 4:
				p = left + up - corner
				pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
				line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
		rows.append(line)
		previous = line
	pixels = bytearray()
	for line in rows:
		for x in range(width):
			pixel = line[x * channels:(x + 1) * channels]
			pixels += pixel * 3 if channels == 1 else pixel[:3]
	return width, height, pixels


def read_ppm(data):
	fields, pos = [], 2
	while len(fields) < 3:
		while data[pos:pos + 1].isspace(): pos += 1
		end = pos
		while not data[end:end + 1].isspace(): end += 1
		fields.append(int(data[pos:end]))
		pos = end
	return fields[0], fields[1], bytearray(data[pos + 1:pos + 1 + fields[0] * fields[1] * 3])


def read(path):
	with open(path, "rb") as file:
		data = file.read()
	return read_png(data) if data[:8] == b"\x89PNG\r\n\x1a\n" else read_ppm(data)


def write_png(path, width, height, pixels):
	raw = b"".join(b"\0" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))
	chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
	with open(path, "wb") as file:
		file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
			+ chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main(arguments):
	if arguments[0] == "diff":
		(wa, ha, a), (wb, hb, b) = read(arguments[1]), read(arguments[2])
		if (wa, ha) != (wb, hb):
			print("sizes differ: %dx%d, %dx%d" % (wa, ha, wb, hb))
			return 1
		apart = [max(abs(a[i + c] - b[i + c]) for c in range(3)) for i in range(0, len(a), 3)]
		print("%d of %d pixels differ, by at most %d" % (sum(1 for d in apart if d), wa * ha, max(apart)))
	elif arguments[0] == "side":
		pictures = [read(path) for path in arguments[2:]]
		height, width = max(p[1] for p in pictures), sum(p[0] for p in pictures)
		pixels = bytearray(width * height * 3)
		x0 = 0
		for w, h, p in pictures:
			for y in range(h):
				pixels[(y * width + x0) * 3:(y * width + x0 + w) * 3] = p[y * w * 3:(y + 1) * w * 3]
			x0 += w
		write_png(arguments[1], width, height, pixels)
	elif arguments[0] == "crop":
		w, h, p = read(arguments[2])
		x0, y0, cw, ch = (int(v) for v in arguments[3:7])
		zoom = int(arguments[7]) if len(arguments) > 7 else 1
		pixels = bytearray()
		for y in range(ch * zoom):
			for x in range(cw * zoom):
				i = ((y0 + y // zoom) * w + x0 + x // zoom) * 3
				pixels += p[i:i + 3]
		write_png(arguments[1], cw * zoom, ch * zoom, pixels)
	return 0


if __name__ == "__main__":
	sys.exit(main(sys.argv[1:]))
