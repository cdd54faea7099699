#!/usr/bin/env python3
"""Chained Ogg files with a page that belongs to no link where it stands.

    fuzz/ogg_stray_page.py OUT_PREFIX FIRST.ogg SECOND.ogg THIRD.ogg

Writes OUT_PREFIX-earlier.ogg (a sound page of the first link between the
second and third), OUT_PREFIX-unknown.ogg (that page under a serial number no
link has, between the second and third) and OUT_PREFIX-after.ogg (the same
after the last link). Every page keeps a good checksum. The three inputs
should carry serial numbers of their own, as files made apart do.
"""
import struct
import sys


def crc_table():
    table = []
    for byte in range(256):
        value = byte << 24
        for _ in range(8):
            value = ((value << 1) ^ 0x04C11DB7) if value & 0x80000000 else (value << 1)
        table.append(value & 0xFFFFFFFF)
    return table


TABLE = crc_table()


def checksum(data):
    value = 0
    for byte in data:
        value = ((value << 8) & 0xFFFFFFFF) ^ TABLE[((value >> 24) ^ byte) & 0xFF]
    return value


def pages(data):
    """The file's pages, each whole, in order."""
    found = []
    at = 0
    while at + 27 <= len(data) and data[at:at + 4] == b"OggS":
        segments = data[at + 26]
        body = sum(data[at + 27:at + 27 + segments])
        end = at + 27 + segments + body
        found.append(data[at:end])
        at = end
    return found


def with_serial(page, serial):
    page = bytearray(page)
    page[14:18] = struct.pack("<I", serial)
    page[22:26] = b"\0\0\0\0"
    page[22:26] = struct.pack("<I", checksum(page))
    return bytes(page)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    prefix = sys.argv[1]
    links = [open(path, "rb").read() for path in sys.argv[2:5]]
    first = pages(links[0])
    if len(first) < 3:
        sys.exit("ogg_stray_page: the first file needs a page of sound after its two header pages")
    stray = first[2]
    serials = {struct.unpack("<I", page[14:18])[0] for link in links for page in pages(link)}
    unknown = with_serial(stray, max(serials) + 1 if max(serials) < 0xFFFFFFFF else min(serials) - 1)
    outputs = {
        "earlier": links[0] + links[1] + stray + links[2],
        "unknown": links[0] + links[1] + unknown + links[2],
        "after": links[0] + links[1] + links[2] + unknown,
    }
    for name, data in outputs.items():
        with open("%s-%s.ogg" % (prefix, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
