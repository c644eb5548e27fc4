#!/usr/bin/env python3
"""Draws the programs' icons and writes them as PNG files into
data/icons/hicolor/<N>x<N>/apps/, named after each program's signature.

    tools/icons/make-icons.py [DATA_FOLDER]
"""
import os
import struct
import sys
import zlib

# The sizes the hicolor theme is asked for by menus, task bars, window
# switchers and the window's own _NET_WM_ICON.
SIZES = (16, 32, 48, 64, 128, 256)


def png(width, height, rows):
    """An indexed PNG, the transparent colours first so that their alpha
    table stays short: the artwork has far fewer than 256 colours, and a
    window that decodes its icons at every start inflates a quarter of
    the bytes that RGBA rows would take."""
    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body
                + struct.pack(">I", zlib.crc32(body) & 0xffffffff))
    rows = [list(zip(*[iter(row)] * 4)) for row in rows]
    colors = sorted({pixel for row in rows for pixel in row},
                    key=lambda pixel: (pixel[3] == 255, pixel))
    if len(colors) > 256:
        raise SystemExit("%dx%d: %d colours, more than a palette holds"
                         % (width, height, len(colors)))
    index = {pixel: number for number, pixel in enumerate(colors)}
    raw = b"".join(b"\0" + bytes(index[pixel] for pixel in row)
                   for row in rows)
    palette = b"".join(bytes(pixel[:3]) for pixel in colors)
    alpha = bytes(pixel[3] for pixel in colors if pixel[3] != 255)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", palette)
            + (chunk(b"tRNS", alpha) if alpha else b"")
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Canvas:
    """Shapes in a unit square, sampled several times per pixel (fewer
    for the large sizes, where a pixel is a small part of a shape)."""

    def __init__(self, size):
        self.size = size
        self.samples = 4 if size <= 64 else 2
        self.pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def paint(self, inside, color):
        n = self.size
        samples = self.samples
        for y in range(n):
            for x in range(n):
                hits = sum(inside((x + (i + 0.5) / samples) / n,
                                  (y + (j + 0.5) / samples) / n)
                           for i in range(samples) for j in range(samples))
                if hits == 0:
                    continue
                cover = hits / (samples * samples) * color[3] / 255
                r, g, b, a = self.pixels[y][x]
                a0 = a / 255
                out = cover + a0 * (1 - cover)
                mix = [(c * cover + d * a0 * (1 - cover)) / out
                       for c, d in zip(color[:3], (r, g, b))]
                self.pixels[y][x] = (*[round(v) for v in mix], round(out * 255))

    def rows(self):
        return [[v for p in row for v in p] for row in self.pixels]


def box(left, top, right, bottom, radius=0.0):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def polygon(*points):
    def inside(x, y):
        crossings = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossings = not crossings
        return crossings
    return inside


def ring(cx, cy, outer, inner):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return inner ** 2 <= d <= outer ** 2
    return inside


def on_grid(*values):
    """Pixel edges of the 16 px icon, in the unit square."""
    return [v / 16 for v in values]


def haulport16():
    """The 16 px folder and arrow drawn on pixel edges: scaled down from
    the large drawing, the arrow's two-pixel stem fell across pixels and
    blurred."""
    c = Canvas(16)
    c.paint(box(*on_grid(1, 3, 7, 6)), (196, 140, 40, 255))
    c.paint(box(*on_grid(0, 5, 16, 15)), (120, 80, 20, 255))
    c.paint(box(*on_grid(1, 6, 15, 14)), (236, 178, 64, 255))
    dark = (20, 90, 30, 255)
    green = (60, 190, 70, 255)
    c.paint(box(*on_grid(6, 0, 10, 8)), dark)
    c.paint(polygon(*zip(on_grid(2, 14, 8), on_grid(7, 7, 13))), dark)
    c.paint(box(*on_grid(7, 1, 9, 8)), green)
    c.paint(polygon(*zip(on_grid(4.5, 11.5, 8), on_grid(8, 8, 11.5))), green)
    return c


def haulport(size):
    """A folder with a green arrow bringing a file down into it."""
    if size == 16:
        return haulport16()
    c = Canvas(size)
    c.paint(box(0.06, 0.22, 0.46, 0.40, 0.05), (196, 140, 40, 255))
    c.paint(box(0.04, 0.30, 0.96, 0.92, 0.07), (120, 80, 20, 255))
    c.paint(box(0.08, 0.34, 0.92, 0.88, 0.05), (236, 178, 64, 255))
    c.paint(polygon((0.40, 0.04), (0.60, 0.04), (0.60, 0.42), (0.76, 0.42),
                    (0.50, 0.74), (0.24, 0.42), (0.40, 0.42)), (20, 90, 30, 255))
    c.paint(polygon((0.44, 0.08), (0.56, 0.08), (0.56, 0.46), (0.67, 0.46),
                    (0.50, 0.67), (0.33, 0.46), (0.44, 0.46)), (60, 190, 70, 255))
    return c


def ringlane(size):
    """A terminal screen with a prompt, and a ring on its corner."""
    c = Canvas(size)
    c.paint(box(0.04, 0.08, 0.92, 0.78, 0.08), (60, 60, 70, 255))
    c.paint(box(0.10, 0.14, 0.86, 0.70, 0.04), (16, 28, 24, 255))
    c.paint(polygon((0.18, 0.26), (0.40, 0.40), (0.18, 0.54), (0.18, 0.46),
                    (0.29, 0.40), (0.18, 0.34)), (90, 230, 120, 255))
    c.paint(box(0.44, 0.48, 0.64, 0.55), (90, 230, 120, 255))
    c.paint(box(0.30, 0.80, 0.66, 0.88, 0.02), (60, 60, 70, 255))
    c.paint(ring(0.76, 0.74, 0.22, 0.13), (150, 100, 10, 255))
    c.paint(ring(0.76, 0.74, 0.19, 0.15), (250, 200, 40, 255))
    return c


def keyway16():
    """The 16 px key on pixel edges: the bow a square ring, the blade and
    its two bits whole pixels."""
    c = Canvas(16)
    c.paint(box(*on_grid(0, 1, 16, 15), 0.12), (28, 44, 78, 255))
    dark = (120, 80, 10, 255)
    gold = (250, 200, 40, 255)
    c.paint(box(*on_grid(2, 4, 8, 12)), dark)
    c.paint(box(*on_grid(3, 5, 7, 11)), gold)
    c.paint(box(*on_grid(4, 7, 6, 9)), (28, 44, 78, 255))
    c.paint(box(*on_grid(7, 7, 15, 10)), dark)
    c.paint(box(*on_grid(7, 8, 14, 9)), gold)
    c.paint(box(*on_grid(10, 9, 12, 12)), dark)
    c.paint(box(*on_grid(13, 9, 15, 13)), dark)
    return c


def keyway(size):
    """A golden key on a night-blue tile, a prompt above its blade."""
    if size == 16:
        return keyway16()
    c = Canvas(size)
    c.paint(box(0.02, 0.06, 0.98, 0.94, 0.12), (20, 32, 60, 255))
    c.paint(box(0.05, 0.09, 0.95, 0.91, 0.10), (36, 56, 98, 255))
    c.paint(polygon((0.52, 0.18), (0.66, 0.26), (0.52, 0.34), (0.52, 0.30),
                    (0.59, 0.26), (0.52, 0.22)), (90, 230, 120, 255))
    c.paint(box(0.70, 0.30, 0.84, 0.34), (90, 230, 120, 255))
    dark = (130, 86, 10, 255)
    gold = (250, 200, 40, 255)
    c.paint(ring(0.28, 0.58, 0.20, 0.07), dark)
    c.paint(ring(0.28, 0.58, 0.17, 0.10), gold)
    c.paint(box(0.44, 0.53, 0.92, 0.63, 0.02), dark)
    c.paint(box(0.46, 0.555, 0.90, 0.605), gold)
    c.paint(box(0.66, 0.60, 0.74, 0.74, 0.01), dark)
    c.paint(box(0.675, 0.60, 0.725, 0.72), gold)
    c.paint(box(0.80, 0.60, 0.88, 0.80, 0.01), dark)
    c.paint(box(0.815, 0.60, 0.865, 0.78), gold)
    return c


ICONS = {
    "application-x-vnd.mossgate-haulport": haulport,
    "application-x-vnd.mossgate-ringlane": ringlane,
    "application-x-vnd.mossgate-keyway": keyway,
}


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "data")
    for name, draw in ICONS.items():
        for size in SIZES:
            folder = os.path.join(data, "icons", "hicolor",
                                  "%dx%d" % (size, size), "apps")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name + ".png"), "wb") as f:
                f.write(png(size, size, draw(size).rows()))


if __name__ == "__main__":
    main()
