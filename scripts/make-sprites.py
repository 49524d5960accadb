#!/usr/bin/env python3
"""Draw the game's flat sprites into content/resources/Sprites/ as PNG files.

Every picture is a few filled shapes (rounded rectangles, ellipses, polygons, thick lines),
each optionally with an inner outline, composited in order with anti-aliased edges. Only the
Python standard library is used (zlib + struct for the PNG encoder).

    scripts/make-sprites.py            # rewrite every sprite
    scripts/make-sprites.py key coin   # only these

Coordinates are pixels with the origin at the top-left corner, y down.
"""

import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources", "Sprites")


# ----------------------------------------------------------------------------------- shapes
# A shape is (distance function, bounding box). The distance is negative inside, in pixels.

def rrect(x0, y0, x1, y1, r=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
    r = min(r, hx, hy)

    def d(x, y):
        qx, qy = abs(x - cx) - (hx - r), abs(y - cy) - (hy - r)
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return d, (x0, y0, x1, y1)


def ellipse(cx, cy, rx, ry=None):
    ry = rx if ry is None else ry
    m = min(rx, ry)

    def d(x, y):
        return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * m
    return d, (cx - rx, cy - ry, cx + rx, cy + ry)


def _segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / length2))
    return math.hypot(px - ax - vx * t, py - ay - vy * t)


def poly(*points):
    pts = list(points)
    n = len(pts)

    def d(x, y):
        inside = False
        best = float("inf")
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            best = min(best, _segment_distance(x, y, ax, ay, bx, by))
            if (ay > y) != (by > y) and x < ax + (bx - ax) * (y - ay) / (by - ay):
                inside = not inside
        return -best if inside else best
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return d, (min(xs), min(ys), max(xs), max(ys))


def line(x0, y0, x1, y1, width):
    h = width / 2

    def d(x, y):
        return _segment_distance(x, y, x0, y0, x1, y1) - h
    return d, (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h)


def rotated(shape, cx, cy, degrees):
    """The shape turned about (cx, cy); positive turns clockwise on screen."""
    d0, (x0, y0, x1, y1) = shape
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)

    def d(x, y):
        dx, dy = x - cx, y - cy
        return d0(cx + dx * c + dy * s, cy - dx * s + dy * c)
    corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    turned = [(cx + (px - cx) * c - (py - cy) * s, cy + (px - cx) * s + (py - cy) * c) for px, py in corners]
    xs, ys = [p[0] for p in turned], [p[1] for p in turned]
    return d, (min(xs), min(ys), max(xs), max(ys))


# ---------------------------------------------------------------------------------- drawing

def colour(hex_text):
    """"#rrggbb" or "#rrggbbaa" as straight (r, g, b, a) in 0..1."""
    h = hex_text.lstrip("#")
    a = int(h[6:8], 16) / 255 if len(h) == 8 else 1.0
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]  # premultiplied

    def fill(self, shape, fill, outline=None, width=3.0):
        """Fill the shape; with `outline`, its inner `width` pixels take that colour."""
        if outline is not None:
            self._paint(shape, colour(outline) if isinstance(outline, str) else outline, 0.0)
            self._paint(shape, colour(fill) if isinstance(fill, str) else fill, width)
        else:
            self._paint(shape, colour(fill) if isinstance(fill, str) else fill, 0.0)

    def _paint(self, shape, rgba, inset):
        d, (x0, y0, x1, y1) = shape
        r, g, b, a = rgba
        for py in range(max(0, int(y0) - 1), min(self.h, int(math.ceil(y1)) + 1)):
            for px in range(max(0, int(x0) - 1), min(self.w, int(math.ceil(x1)) + 1)):
                centre = d(px + 0.5, py + 0.5) + inset
                if centre > 0.8:
                    continue
                if centre < -0.8:
                    cover = 1.0
                else:
                    hits = 0
                    for sy in range(4):
                        for sx in range(4):
                            if d(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4) + inset <= 0:
                                hits += 1
                    cover = hits / 16
                    if cover == 0:
                        continue
                sa = a * cover
                p = self.px[py * self.w + px]
                keep = 1.0 - sa
                p[0] = r * sa + p[0] * keep
                p[1] = g * sa + p[1] * keep
                p[2] = b * sa + p[2] * keep
                p[3] = sa + p[3] * keep

    def png(self):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a <= 0.0:
                    rows += b"\0\0\0\0"
                    continue
                rows += bytes((round(min(1.0, r / a) * 255), round(min(1.0, g / a) * 255),
                               round(min(1.0, b / a) * 255), round(min(1.0, a) * 255)))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


# -------------------------------------------------------------------------------- palette

INK = "#3b2f2a"        # outlines
WOOD = "#b07a4a"
WOOD_DARK = "#7d5231"
GOLD = "#f2c230"
GOLD_DARK = "#b8860b"
STEEL = "#aab4bd"
STEEL_DARK = "#6b7780"
RED = "#d9503f"
CREAM = "#fff6e0"
SKY = "#8fd3f4"
LION = "#e3a857"
MANE = "#b5651d"


# -------------------------------------------------------------------------------- sprites
# name -> (width, height, draw(canvas))

def key(c):
    c.fill(ellipse(30, 48, 22), GOLD, INK)
    c.fill(ellipse(30, 48, 9), CREAM, INK)
    c.fill(rrect(46, 42, 88, 54, 3), GOLD, INK)
    c.fill(rrect(66, 52, 74, 70, 2), GOLD, INK)
    c.fill(rrect(78, 52, 86, 64, 2), GOLD, INK)


def coin(c):
    c.fill(ellipse(48, 48, 40), GOLD, INK, 4)
    c.fill(ellipse(48, 48, 28), "#f7d65c", GOLD_DARK, 3)
    c.fill(rrect(42, 30, 54, 66, 4), GOLD_DARK)


def meat(c):
    c.fill(line(16, 80, 34, 62, 12), CREAM, INK)
    c.fill(ellipse(14, 84, 9), CREAM, INK)
    c.fill(ellipse(22, 88, 8), CREAM, INK)
    c.fill(ellipse(56, 42, 36, 30), "#b5483a", INK, 4)
    c.fill(ellipse(52, 38, 20, 14), "#d9735f")


def screwdriver(c):
    c.fill(rotated(rrect(4, 36, 44, 60, 8), 48, 48, -40), RED, INK)
    c.fill(rotated(rrect(42, 42, 86, 54, 2), 48, 48, -40), STEEL, INK, 2)
    c.fill(rotated(rrect(84, 40, 92, 56, 1), 48, 48, -40), STEEL_DARK)


def torch(c):
    c.fill(rotated(rrect(6, 36, 62, 60, 6), 48, 48, -30), "#4a5a8a", INK)
    c.fill(rotated(poly((60, 32), (84, 22), (84, 74), (60, 64)), 48, 48, -30), STEEL, INK)
    c.fill(rotated(rrect(78, 26, 86, 70, 2), 48, 48, -30), "#fff3a0")


def button(c):
    c.fill(rrect(2, 2, 238, 86, 26), "#ffffff", "#c9c2b8", 4)
    c.fill(rrect(10, 60, 230, 80, 12), "#00000018")


def panel(c):
    c.fill(rrect(2, 2, 398, 378, 30), CREAM, WOOD_DARK, 6)


def slot(c):
    c.fill(rrect(2, 2, 118, 118, 16), (1, 1, 1, 0.35), (1, 1, 1, 0.8), 4)


def stick_base(c):
    # The arena stick's well: a soft disc with a rim and four marks for the directions.
    c.fill(ellipse(120, 120, 116), (1, 1, 1, 0.22), (1, 1, 1, 0.75), 6)
    c.fill(ellipse(120, 120, 70), (0, 0, 0, 0), (1, 1, 1, 0.35), 3)
    for a in range(0, 360, 90):
        x, y = 120 + 98 * math.sin(math.radians(a)), 120 - 98 * math.cos(math.radians(a))
        r = math.radians(a)
        tip = (x + 8 * math.sin(r), y - 8 * math.cos(r))
        left = (x - 8 * math.cos(r) - 4 * math.sin(r), y - 8 * math.sin(r) + 4 * math.cos(r))
        right = (x + 8 * math.cos(r) - 4 * math.sin(r), y + 8 * math.sin(r) + 4 * math.cos(r))
        c.fill(poly(tip, left, right), (1, 1, 1, 0.8))


def stick_knob(c):
    # The thumb piece: a shaded ball with a highlight.
    c.fill(ellipse(50, 52, 46), (0, 0, 0, 0.25))
    c.fill(ellipse(50, 48, 44), "#ffffff", "#c9c2b8", 4)
    c.fill(ellipse(50, 48, 30), "#f4f1ec")
    c.fill(ellipse(40, 36, 10, 7), (1, 1, 1, 0.9))


def round_button(c):
    # An on-screen action button: a white disc with a darker rim and a soft drop, tinted per
    # action by its image colour.
    c.fill(ellipse(64, 67, 60), (0, 0, 0, 0.22))
    c.fill(ellipse(64, 62, 58), (1, 1, 1, 0.85), (1, 1, 1, 1.0), 5)
    c.fill(ellipse(64, 54, 40, 26), (1, 1, 1, 0.35))


def emblem(c):
    # A garden in a box: the box, a hill, a tree and a little house.
    c.fill(poly((20, 70), (100, 40), (180, 70), (100, 100)), "#9bd46a", INK)
    c.fill(poly((20, 70), (100, 100), (100, 150), (20, 120)), WOOD, INK)
    c.fill(poly((180, 70), (100, 100), (100, 150), (180, 120)), WOOD_DARK, INK)
    c.fill(rrect(60, 36, 68, 66, 2), WOOD_DARK)
    c.fill(ellipse(64, 30, 18), "#3f9b4b", INK)
    c.fill(rrect(116, 44, 144, 68, 2), CREAM, INK, 2)
    c.fill(poly((112, 46), (130, 30), (148, 46)), RED, INK, 2)


# Stage 1: the locked box.

def desk(c):
    c.fill(rrect(0, 0, 300, 28, 6), WOOD, INK)
    c.fill(rrect(14, 24, 286, 120, 4), WOOD_DARK, INK)
    c.fill(rrect(20, 116, 44, 190, 3), WOOD_DARK, INK)
    c.fill(rrect(256, 116, 280, 190, 3), WOOD_DARK, INK)


def drawer_closed(c):
    c.fill(rrect(2, 2, 198, 68, 6), WOOD, INK)
    c.fill(rrect(84, 28, 116, 42, 6), GOLD, INK, 2)


def drawer_open(c):
    c.fill(rrect(10, 2, 190, 40, 4), "#3a2418", INK)
    c.fill(rrect(2, 24, 198, 88, 6), WOOD, INK)
    c.fill(rrect(84, 50, 116, 64, 6), GOLD, INK, 2)


def box_locked(c):
    c.fill(rrect(4, 30, 146, 106, 6), WOOD, INK)
    c.fill(rrect(2, 14, 148, 40, 6), WOOD_DARK, INK)
    c.fill(rrect(60, 46, 90, 76, 4), GOLD, INK)
    c.fill(ellipse(75, 58, 4), INK)
    c.fill(rrect(73, 58, 77, 70, 1), INK)


def box_open(c):
    c.fill(ellipse(75, 70, 60, 30), (1.0, 0.95, 0.6, 0.6))
    c.fill(rotated(rrect(4, 42, 146, 66, 6), 6, 66, -25), WOOD_DARK, INK)
    c.fill(rrect(4, 64, 146, 136, 6), WOOD, INK)
    c.fill(rrect(14, 64, 136, 82, 4), "#3a2418", INK)
    c.fill(ellipse(75, 58, 12), GOLD, INK)


def vase(c):
    c.fill(ellipse(60, 116, 52, 60), "#4f86c6", INK, 4)
    c.fill(rrect(40, 14, 80, 66, 8), "#4f86c6", INK, 4)
    c.fill(rrect(30, 6, 90, 22, 6), "#3b6aa3", INK, 3)
    c.fill(line(30, 110, 90, 110, 8), "#a8c8ef")


def shards(c):
    c.fill(poly((10, 60), (40, 22), (58, 64)), "#4f86c6", INK)
    c.fill(poly((60, 66), (78, 12), (104, 62)), "#3b6aa3", INK)
    c.fill(poly((104, 64), (126, 30), (150, 66)), "#4f86c6", INK)
    c.fill(poly((40, 68), (52, 50), (66, 68)), "#a8c8ef", INK, 2)


def painting(c):
    c.fill(rrect(2, 2, 198, 158, 6), GOLD, GOLD_DARK, 4)
    c.fill(rrect(18, 18, 182, 142), SKY)
    c.fill(poly((18, 142), (80, 70), (130, 142)), "#5e9e5e")
    c.fill(poly((90, 142), (140, 84), (182, 128), (182, 142)), "#3f7f4f")
    c.fill(ellipse(150, 46, 14), "#fff1a8")


def painting_tilt(c):
    def turn(shape):
        return rotated(shape, 100, 90, 7)
    c.fill(turn(rrect(16, 20, 184, 160, 6)), GOLD, GOLD_DARK, 4)
    c.fill(turn(rrect(30, 34, 170, 146)), SKY)
    c.fill(turn(poly((30, 146), (84, 84), (128, 146))), "#5e9e5e")
    c.fill(turn(ellipse(142, 62, 12)), "#fff1a8")


def painting_fallen(c):
    c.fill(poly((4, 66), (30, 8), (170, 8), (196, 66)), GOLD, GOLD_DARK, 4)
    c.fill(poly((22, 58), (40, 18), (160, 18), (178, 58)), "#6a7f8a")


def note(c):
    c.fill(rotated(rrect(10, 8, 100, 72, 3), 55, 40, -6), "#fffdf4", INK, 2)
    for y in (26, 40, 54):
        c.fill(rotated(line(24, y, 86, y, 3), 55, 40, -6), "#8a8a9a")


# Stage 2: the sleeping lion.

def _lion_body(c):
    c.fill(ellipse(170, 110, 120, 46), LION, INK, 4)
    c.fill(ellipse(270, 130, 22, 10), LION, INK, 3)
    c.fill(ellipse(92, 90, 56), MANE, INK, 4)
    c.fill(ellipse(92, 94, 38, 34), LION, INK, 3)
    c.fill(ellipse(92, 108, 12, 8), "#7a4a2a")


def lion_sleep(c):
    _lion_body(c)
    c.fill(line(72, 88, 86, 88, 4), INK)
    c.fill(line(100, 88, 114, 88, 4), INK)


def lion_content(c):
    _lion_body(c)
    c.fill(poly((70, 90), (78, 82), (86, 90)), INK)
    c.fill(poly((98, 90), (106, 82), (114, 90)), INK)
    c.fill(ellipse(230, 40, 10), (1, 1, 1, 0.9), INK, 2)
    c.fill(ellipse(256, 20, 14), (1, 1, 1, 0.9), INK, 2)


def lion_angry(c):
    c.fill(ellipse(170, 120, 120, 50), LION, INK, 4)
    c.fill(ellipse(92, 84, 66), MANE, INK, 4)
    c.fill(ellipse(92, 90, 44, 40), LION, INK, 3)
    c.fill(poly((70, 74), (86, 80), (70, 86)), "#ffffff", INK, 2)
    c.fill(poly((114, 74), (98, 80), (114, 86)), "#ffffff", INK, 2)
    c.fill(ellipse(92, 112, 22, 16), "#8a1f1f", INK, 3)
    c.fill(poly((80, 100), (84, 112), (88, 100)), "#ffffff")
    c.fill(poly((96, 100), (100, 112), (104, 100)), "#ffffff")


def door_closed(c):
    c.fill(rrect(2, 2, 138, 258, 10), "#8a5a3a", INK, 4)
    c.fill(rrect(18, 20, 122, 120, 6), "#7a4a2a", INK, 2)
    c.fill(rrect(18, 136, 122, 240, 6), "#7a4a2a", INK, 2)
    c.fill(ellipse(112, 134, 8), GOLD, INK, 2)


def door_open(c):
    c.fill(rrect(2, 2, 138, 258, 10), "#2a1e18", INK, 4)
    c.fill(rrect(14, 14, 126, 258), "#fff3c4")
    c.fill(poly((2, 2), (44, 24), (44, 240), (2, 258)), "#8a5a3a", INK, 3)


def stool(c):
    c.fill(rrect(6, 6, 114, 26, 8), WOOD, INK)
    c.fill(line(24, 26, 14, 96, 10), WOOD_DARK)
    c.fill(line(96, 26, 106, 96, 10), WOOD_DARK)
    c.fill(line(22, 64, 98, 64, 8), WOOD_DARK)


def shelf(c):
    c.fill(rrect(2, 2, 198, 18, 3), WOOD, INK, 2)
    c.fill(poly((20, 18), (44, 18), (24, 30)), WOOD_DARK)
    c.fill(poly((156, 18), (180, 18), (176, 30)), WOOD_DARK)


def bird(c):
    c.fill(ellipse(46, 34, 24, 16), "#f08a5d", INK, 3)
    c.fill(poly((30, 30), (10, 6), (50, 24)), "#e0673a", INK, 2)
    c.fill(poly((70, 30), (88, 34), (70, 38)), GOLD, INK, 2)
    c.fill(ellipse(58, 30, 3), INK)


def fishtank(c):
    c.fill(rrect(2, 14, 178, 138, 8), (0.55, 0.83, 0.96, 0.85), INK, 4)
    c.fill(rrect(2, 2, 178, 18, 4), STEEL, INK, 3)
    c.fill(ellipse(80, 76, 30, 16), "#7a8aa0", INK, 3)
    c.fill(poly((108, 76), (128, 60), (128, 92)), "#7a8aa0", INK, 3)
    c.fill(poly((70, 62), (84, 44), (92, 64)), "#7a8aa0", INK, 2)
    c.fill(ellipse(64, 72, 3), INK)
    c.fill(rrect(6, 120, 174, 134, 4), "#e8d9a0")


def bubble(c):
    c.fill(rrect(2, 2, 318, 78, 24), "#ffffff", INK, 3)
    c.fill(poly((60, 76), (84, 76), (56, 96)), "#ffffff", INK, 3)
    c.fill(rrect(58, 70, 86, 78), "#ffffff")


# Stage 3: the vent.

def metal_panel(c):
    c.fill(rrect(2, 2, 238, 198, 8), STEEL, STEEL_DARK, 5)
    for x, y in ((18, 18), (222, 18), (18, 182), (222, 182)):
        c.fill(ellipse(x, y, 6), STEEL_DARK)
    c.fill(line(60, 100, 180, 100, 6), STEEL_DARK)


def panel_aside(c):
    c.fill(poly((10, 10), (110, 2), (110, 198), (10, 190)), STEEL, STEEL_DARK, 5)
    c.fill(ellipse(30, 24, 5), STEEL_DARK)
    c.fill(ellipse(30, 176, 5), STEEL_DARK)


def toolbox_closed(c):
    c.fill(rrect(70, 4, 130, 30, 8), (0, 0, 0, 0), INK, 6)
    c.fill(rrect(4, 24, 196, 126, 8), RED, INK, 4)
    c.fill(rrect(4, 24, 196, 52, 8), "#b83a2c", INK, 4)
    c.fill(rrect(90, 44, 110, 60, 3), STEEL, INK, 2)


def toolbox_open(c):
    c.fill(rotated(rrect(4, 38, 196, 62, 8), 6, 62, -10), "#b83a2c", INK, 4)
    c.fill(rrect(4, 60, 196, 146, 8), RED, INK, 4)
    c.fill(rrect(14, 60, 186, 74, 3), "#3a2418")


def vent_closed(c):
    c.fill(rrect(2, 2, 178, 138, 8), STEEL, STEEL_DARK, 5)
    for y in range(26, 126, 20):
        c.fill(rrect(20, y, 160, y + 8, 4), "#4a5158")
    for x, y in ((14, 14), (166, 14), (14, 126), (166, 126)):
        c.fill(ellipse(x, y, 5), STEEL_DARK)


def vent_open(c):
    c.fill(rrect(2, 2, 178, 138, 8), STEEL_DARK, INK, 4)
    c.fill(rrect(14, 14, 166, 126, 6), "#15181c")
    c.fill(poly((100, 126), (166, 100), (166, 126)), "#2a3036")


def fusebox(c):
    c.fill(rrect(2, 2, 118, 158, 8), "#c9c27a", INK, 4)
    c.fill(rrect(16, 20, 104, 100, 4), "#5a5a48", INK, 2)
    for x in (30, 52, 74):
        c.fill(rrect(x, 32, x + 14, 88, 3), "#f4f0d0")
    c.fill(poly((52, 112), (72, 112), (60, 130), (70, 130), (48, 152), (56, 134), (46, 134)), GOLD, INK, 2)


def spark(c):
    pts = []
    for i in range(16):
        r = 46 if i % 2 == 0 else 18
        a = math.radians(i * 22.5)
        pts.append((50 + r * math.sin(a), 50 - r * math.cos(a)))
    c.fill(poly(*pts), "#fff06a", "#f29a2e", 4)


SPRITES = {
    "key": (96, 96, key),
    "coin": (96, 96, coin),
    "meat": (96, 96, meat),
    "screwdriver": (96, 96, screwdriver),
    "torch": (96, 96, torch),
    "UI/button": (240, 88, button),
    "UI/panel": (400, 380, panel),
    "UI/slot": (120, 120, slot),
    "UI/emblem": (200, 160, emblem),
    "UI/stick_base": (240, 240, stick_base),
    "UI/stick_knob": (100, 100, stick_knob),
    "UI/round_button": (128, 128, round_button),
    "Stage1/desk": (300, 190, desk),
    "Stage1/drawer_closed": (200, 70, drawer_closed),
    "Stage1/drawer_open": (200, 90, drawer_open),
    "Stage1/box_locked": (150, 110, box_locked),
    "Stage1/box_open": (150, 140, box_open),
    "Stage1/vase": (120, 180, vase),
    "Stage1/shards": (160, 70, shards),
    "Stage1/painting": (200, 160, painting),
    "Stage1/painting_tilt": (200, 180, painting_tilt),
    "Stage1/painting_fallen": (200, 70, painting_fallen),
    "Stage1/note": (110, 80, note),
    "Stage2/lion_sleep": (300, 160, lion_sleep),
    "Stage2/lion_content": (300, 160, lion_content),
    "Stage2/lion_angry": (300, 180, lion_angry),
    "Stage2/door_closed": (140, 260, door_closed),
    "Stage2/door_open": (140, 260, door_open),
    "Stage2/stool": (120, 100, stool),
    "Stage2/shelf": (200, 32, shelf),
    "Stage2/bird": (90, 60, bird),
    "Stage2/fishtank": (180, 140, fishtank),
    "UI/bubble": (320, 100, bubble),
    "Stage3/panel": (240, 200, metal_panel),
    "Stage3/panel_aside": (120, 200, panel_aside),
    "Stage3/toolbox_closed": (200, 130, toolbox_closed),
    "Stage3/toolbox_open": (200, 150, toolbox_open),
    "Stage3/vent_closed": (180, 140, vent_closed),
    "Stage3/vent_open": (180, 140, vent_open),
    "Stage3/fusebox": (120, 160, fusebox),
    "Stage3/spark": (100, 100, spark),
}


def main(names):
    wanted = names or sorted(SPRITES)
    for name in wanted:
        if name not in SPRITES:
            sys.exit(f"unknown sprite {name!r}; known: {', '.join(sorted(SPRITES))}")
        width, height, draw = SPRITES[name]
        canvas = Canvas(width, height)
        draw(canvas)
        path = os.path.join(OUT, name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = canvas.png()
        with open(path, "wb") as f:
            f.write(data)
        print(f"{os.path.relpath(path)}  {width}x{height}  {len(data)} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
