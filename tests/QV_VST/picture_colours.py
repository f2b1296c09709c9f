#!/usr/bin/env python3
"""Whether a window's picture shows a drawn editor, not a black or empty window nor a one-colour message screen.
Writes the picture beside the file as a PNG for whoever looks into a failure.
Usage: picture_colours.py PICTURE.ppm  (standard library only)
Prints the share of black pixels, the share of the commonest colour and the number of colours; exits 1 unless less
than 5 % is black, no colour covers 90 % and there are at least 500 colours (the product's editor has thousands, the
message an editor shows without its resources under 200 on 96 % of one grey)."""
import collections
import struct
import sys
import zlib


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, size, depth, pixels = data.split(b"\n", 3)
    if magic != b"P6" or depth != b"255":
        sys.exit("not a binary PPM: %s" % path)
    width, height = (int(v) for v in size.split())
    return width, height, pixels[:width * height * 3]


def write_png(path, width, height, rgb):
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def main():
    width, height, rgb = read_ppm(sys.argv[1])
    write_png(sys.argv[1].rsplit(".", 1)[0] + ".png", width, height, rgb)
    counts = collections.Counter(rgb[i:i + 3] for i in range(0, len(rgb), 3))
    total = max(1, width * height)
    black = counts.get(b"\0\0\0", 0) / total
    commonest = counts.most_common(1)[0][1] / total if counts else 1.0
    print("size=%dx%d black=%.3f commonest=%.3f colours=%d" % (width, height, black, commonest, len(counts)))
    sys.exit(0 if black < 0.05 and commonest < 0.9 and len(counts) >= 500 else 1)


if __name__ == "__main__":
    main()
