#!/usr/bin/env python3
"""Writes the game's sprite sheets (Resources/sheets/*.json and *.png) and the loose pictures
(Resources/star.png, Resources/empty.png): stand-ins drawn here, until the real art exists, that
show what they are (dice faces with their pips, tokens, the goal's triangles, ladders, snakes,
icons). One frame per picture name the game uses, at the size the scenes lay out. Pictures the
scenes tint (fields, yards, spots, boxes, rings, hearts) are drawn in white and greys, so the
tint gives their colour. Needs Pillow (python3-pil). Run from the repository root; the output is
deterministic."""
import json
import math
import os

from PIL import Image, ImageDraw

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")

COLOURS = {
    "red": (220, 50, 50), "green": (50, 170, 70), "yellow": (235, 200, 40), "blue": (50, 100, 220),
}
# Frames are drawn this many times larger and scaled down, for smooth edges.
SUPER = 4
WHITE = (255, 255, 255, 255)


def darker(rgb, f=0.55):
    return tuple(int(c * f) for c in rgb[:3]) + (255,)


def lighter(rgb, f=0.5):
    return tuple(int(c + (255 - c) * f) for c in rgb[:3]) + (255,)


def opaque(rgb):
    return tuple(rgb[:3]) + (255,)


# --- drawings: each takes (draw, w, h) in the enlarged frame's pixels (y down)

def rounded_block(fill, outline=None, radius=0.22, border=0.06):
    def paint(d, w, h):
        r = int(min(w, h) * radius)
        b = max(1, int(min(w, h) * border))
        d.rounded_rectangle([0, 0, w - 1, h - 1], r, fill=opaque(outline or darker(fill)))
        d.rounded_rectangle([b, b, w - 1 - b, h - 1 - b], max(1, r - b), fill=opaque(fill))
    return paint


PIPS = {
    1: [(0.5, 0.5)],
    2: [(0.27, 0.27), (0.73, 0.73)],
    3: [(0.27, 0.27), (0.5, 0.5), (0.73, 0.73)],
    4: [(0.27, 0.27), (0.73, 0.27), (0.27, 0.73), (0.73, 0.73)],
    5: [(0.27, 0.27), (0.73, 0.27), (0.5, 0.5), (0.27, 0.73), (0.73, 0.73)],
    6: [(0.27, 0.25), (0.73, 0.25), (0.27, 0.5), (0.73, 0.5), (0.27, 0.75), (0.73, 0.75)],
}


def die_face(fill, pip, n):
    def paint(d, w, h):
        rounded_block(fill)(d, w, h)
        r = w * 0.085
        for (fx, fy) in PIPS[n]:
            cx, cy = fx * w, fy * h
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=opaque(pip))
    return paint


def rolling_die(fill, pip, k):
    """A die caught mid-roll: turned, a face half seen, motion lines behind it."""
    def paint(d, w, h):
        img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        die_face(lighter(fill, 0.15), pip, (k % 6) + 1)(ImageDraw.Draw(img), w, h)
        small = img.resize((int(w * 0.78), int(h * 0.78)), Image.LANCZOS).rotate(
            17 * k, resample=Image.BICUBIC, expand=True)
        for i in range(3):
            y = h * (0.3 + 0.2 * i)
            d.line([w * 0.02, y, w * 0.22, y], fill=opaque(darker(fill, 0.8)), width=max(1, w // 24))
        d.canvas.alpha_composite(small, (int((w - small.width) / 2 + w * 0.06), int((h - small.height) / 2)))
    return paint


def disc(fill, rim=WHITE, outline=(40, 40, 40)):
    """A token: a raised disc with a white rim and a dark edge, so it stands out on its yard."""
    def paint(d, w, h):
        d.ellipse([0, 0, w - 1, h - 1], fill=opaque(outline))
        e = w * 0.08
        d.ellipse([e, e, w - 1 - e, h - 1 - e], fill=opaque(rim))
        e = w * 0.22
        d.ellipse([e, e, w - 1 - e, h - 1 - e], fill=opaque(fill))
        e2 = w * 0.34
        d.ellipse([e2, e2 - w * 0.05, w * 0.56, w * 0.5], fill=lighter(fill, 0.55))
    return paint


def field(d, w, h):
    d.rectangle([0, 0, w - 1, h - 1], fill=(150, 150, 150, 255))
    b = w * 0.07
    d.rectangle([b, b, w - 1 - b, h - 1 - b], fill=WHITE)


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def safe_field(d, w, h):
    """A safe square: the field with a star on it."""
    field(d, w, h)
    d.polygon(star_points(w / 2, h / 2, w * 0.42, w * 0.18), fill=(95, 95, 95, 255))


def goal(d, w, h):
    """Four triangles meeting in the middle, each by its colour's home column (red at the bottom,
    green on the left, yellow at the top, blue on the right, as the board is drawn)."""
    c = (w / 2, h / 2)
    corners = {"tl": (0, 0), "tr": (w, 0), "bl": (0, h), "br": (w, h)}
    for colour, (a, b) in {"yellow": ("tl", "tr"), "blue": ("tr", "br"), "red": ("br", "bl"),
                           "green": ("bl", "tl")}.items():
        d.polygon([corners[a], corners[b], c], fill=opaque(COLOURS[colour]), outline=(60, 60, 60, 255))
    r = w * 0.07
    d.ellipse([c[0] - r, c[1] - r, c[0] + r, c[1] + r], fill=WHITE)


def yard(d, w, h):
    """Tinted by its seat's colour: a band in the colour round a lighter court with four spots' room."""
    d.rectangle([0, 0, w - 1, h - 1], fill=(120, 120, 120, 255))
    b = w * 0.03
    d.rectangle([b, b, w - 1 - b, h - 1 - b], fill=WHITE)
    i = w * 1 / 6
    d.rounded_rectangle([i, i, w - 1 - i, h - 1 - i], w * 0.06, fill=(185, 185, 185, 255), outline=(110, 110, 110, 255),
                        width=max(1, int(w * 0.015)))


def spot(d, w, h):
    """Where a token waits in its yard: a hollow in the court."""
    d.ellipse([0, 0, w - 1, h - 1], fill=(90, 90, 90, 255))
    e = w * 0.12
    d.ellipse([e, e, w - 1 - e, h - 1 - e], fill=(255, 255, 255, 255))
    e = w * 0.3
    d.ellipse([e, e, w - 1 - e, h - 1 - e], fill=(215, 215, 215, 255))


def ring(d, w, h):
    d.ellipse([0, 0, w - 1, h - 1], fill=WHITE)
    e = min(w, h) * 0.25
    d.ellipse([e, e, w - 1 - e, h - 1 - e], fill=(0, 0, 0, 0))


def big_ring(d, w, h):
    d.ellipse([0, 0, w - 1, h - 1], fill=(40, 200, 90, 255))
    e = w * 0.09
    d.ellipse([e, e, w - 1 - e, h - 1 - e], fill=(0, 0, 0, 0))


def avatar(d, w, h):
    """A picture's frame: a rounded square with a person's outline, tinted for the seat."""
    d.rounded_rectangle([0, 0, w - 1, h - 1], w * 0.14, fill=WHITE)
    grey = (170, 170, 180, 255)
    d.ellipse([w * 0.33, h * 0.14, w * 0.67, h * 0.48], fill=grey)
    d.chord([w * 0.14, h * 0.52, w * 0.86, h * 1.25], 180, 360, fill=grey)


def default_pic(d, w, h):
    d.rounded_rectangle([0, 0, w - 1, h - 1], w * 0.14, fill=(200, 200, 210, 255))
    grey = (120, 120, 135, 255)
    d.ellipse([w * 0.33, h * 0.14, w * 0.67, h * 0.48], fill=grey)
    d.chord([w * 0.14, h * 0.52, w * 0.86, h * 1.25], 180, 360, fill=grey)


def heart(d, w, h):
    r = w * 0.26
    d.ellipse([w * 0.04, h * 0.1, w * 0.04 + 2 * r, h * 0.1 + 2 * r], fill=WHITE)
    d.ellipse([w * 0.96 - 2 * r, h * 0.1, w * 0.96, h * 0.1 + 2 * r], fill=WHITE)
    d.polygon([(w * 0.06, h * 0.42), (w * 0.94, h * 0.42), (w * 0.5, h * 0.92)], fill=WHITE)


def bubble(d, w, h):
    d.rounded_rectangle([0, 0, w - 1, h * 0.8], h * 0.3, fill=WHITE, outline=(120, 120, 120, 255),
                        width=max(1, h // 20))
    d.polygon([(w * 0.42, h * 0.78), (w * 0.58, h * 0.78), (w * 0.5, h - 1)], fill=WHITE)


def block_icon(d, w, h):
    s = min(w, h)
    x0, y0 = (w - s) / 2, (h - s) / 2
    d.ellipse([x0, y0, x0 + s - 1, y0 + s - 1], fill=(200, 40, 40, 255))
    e = s * 0.16
    d.ellipse([x0 + e, y0 + e, x0 + s - 1 - e, y0 + s - 1 - e], fill=WHITE)
    d.line([x0 + s * 0.25, y0 + s * 0.25, x0 + s * 0.75, y0 + s * 0.75], fill=(200, 40, 40, 255),
           width=max(1, int(s * 0.14)))


def gift_box(box, ribbon):
    def paint(d, w, h):
        d.rectangle([w * 0.1, h * 0.38, w * 0.9, h * 0.95], fill=opaque(box), outline=opaque(darker(box)),
                    width=max(1, w // 20))
        d.rectangle([w * 0.04, h * 0.26, w * 0.96, h * 0.42], fill=opaque(lighter(box, 0.25)),
                    outline=opaque(darker(box)), width=max(1, w // 20))
        d.rectangle([w * 0.43, h * 0.26, w * 0.57, h * 0.95], fill=opaque(ribbon))
        d.ellipse([w * 0.22, h * 0.04, w * 0.5, h * 0.3], outline=opaque(ribbon), width=max(1, w // 12))
        d.ellipse([w * 0.5, h * 0.04, w * 0.78, h * 0.3], outline=opaque(ribbon), width=max(1, w // 12))
    return paint


def coin(d, w, h):
    d.ellipse([0, 0, w - 1, h - 1], fill=(170, 120, 10, 255))
    e = w * 0.08
    d.ellipse([e, e, w - 1 - e, h - 1 - e], fill=(245, 195, 35, 255))
    e = w * 0.22
    d.ellipse([e, e, w - 1 - e, h - 1 - e], outline=(190, 140, 20, 255), width=max(1, w // 16))
    d.rectangle([w * 0.44, h * 0.32, w * 0.56, h * 0.68], fill=(190, 140, 20, 255))


def gem(d, w, h):
    top, girdle, tip = h * 0.12, h * 0.38, h * 0.92
    outline = [(w * 0.28, top), (w * 0.72, top), (w * 0.96, girdle), (w * 0.5, tip), (w * 0.04, girdle)]
    d.polygon(outline, fill=(130, 50, 210, 255), outline=(70, 20, 120, 255))
    d.polygon([(w * 0.28, top), (w * 0.72, top), (w * 0.62, girdle), (w * 0.38, girdle)], fill=(190, 130, 250, 255))
    d.polygon([(w * 0.38, girdle), (w * 0.62, girdle), (w * 0.5, tip)], fill=(160, 90, 235, 255))


def crown(d, w, h):
    gold, edge = (250, 205, 50, 255), (160, 110, 10, 255)
    pts = [(w * 0.08, h * 0.82), (w * 0.04, h * 0.3), (w * 0.3, h * 0.55), (w * 0.5, h * 0.15), (w * 0.7, h * 0.55),
           (w * 0.96, h * 0.3), (w * 0.92, h * 0.82)]
    d.polygon(pts, fill=gold, outline=edge)
    d.rectangle([w * 0.08, h * 0.76, w * 0.92, h * 0.9], fill=gold, outline=edge)
    for (x, y) in [(0.04, 0.3), (0.5, 0.15), (0.96, 0.3)]:
        r = w * 0.07
        d.ellipse([w * x - r, h * y - r, w * x + r, h * y + r], fill=(220, 40, 60, 255))


def star(d, w, h):
    d.polygon(star_points(w / 2, h * 0.54, w * 0.5, w * 0.2), fill=(255, 230, 60, 255), outline=(190, 140, 10, 255))


def chat_button(d, w, h):
    d.ellipse([0, 0, w - 1, h - 1], fill=(50, 120, 200, 255))
    e = w * 0.05
    d.ellipse([e, e, w - 1 - e, h - 1 - e], fill=(90, 160, 230, 255))
    d.rounded_rectangle([w * 0.22, h * 0.26, w * 0.78, h * 0.62], w * 0.1, fill=WHITE)
    d.polygon([(w * 0.32, h * 0.6), (w * 0.46, h * 0.6), (w * 0.3, h * 0.76)], fill=WHITE)
    for i in range(3):
        r = w * 0.045
        cx, cy = w * (0.36 + 0.14 * i), h * 0.44
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(50, 120, 200, 255))


def chat_off(d, w, h):
    d.ellipse([0, 0, w - 1, h - 1], fill=(200, 40, 40, 255))
    d.line([w * 0.25, h * 0.25, w * 0.75, h * 0.75], fill=WHITE, width=max(1, w // 7))
    d.line([w * 0.75, h * 0.25, w * 0.25, h * 0.75], fill=WHITE, width=max(1, w // 7))


def turn_glow(d, w, h):
    for i in range(8):
        e = w * 0.05 * i
        a = 60 + 24 * i
        d.ellipse([e, e, w - 1 - e, h - 1 - e], fill=(250, 250, 200, a))


def turn_pointer(d, w, h):
    """An arrow pointing down: turned a quarter either way, it points at its seat's panel."""
    orange, edge = (250, 120, 40, 255), (150, 60, 10, 255)
    d.polygon([(w * 0.32, 0), (w * 0.68, 0), (w * 0.68, h * 0.5), (w * 0.98, h * 0.5), (w * 0.5, h - 1),
               (w * 0.02, h * 0.5), (w * 0.32, h * 0.5)], fill=orange, outline=edge)


def activity(d, w, h):
    for i in range(8):
        a = math.radians(45 * i)
        cx, cy = w / 2 + w * 0.36 * math.cos(a), h / 2 + h * 0.36 * math.sin(a)
        r = w * (0.05 + 0.012 * i)
        shade = 120 + 16 * i
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(shade, shade, shade, 255))


def tooltip(d, w, h):
    d.rounded_rectangle([0, 0, w - 1, h - 1], h * 0.25, fill=(250, 240, 220, 255), outline=(170, 140, 100, 255),
                        width=max(2, h // 20))


def marker(d, w, h):
    d.polygon([(0, 0), (w - 1, 0), (w / 2, h - 1)], fill=(250, 240, 220, 255), outline=(170, 140, 100, 255))


def dice_base(d, w, h):
    d.rounded_rectangle([0, 0, w - 1, h - 1], w * 0.22, fill=(255, 255, 255, 255), outline=(120, 120, 120, 255),
                        width=max(1, w // 18))


def ss_box(d, w, h):
    d.rectangle([0, 0, w - 1, h - 1], fill=(140, 140, 140, 255))
    b = w * 0.05
    d.rectangle([b, b, w - 1 - b, h - 1 - b], fill=WHITE)


def ladder(d, w, h):
    """Two thin rails and a few thin rungs, so the box numbers it passes show between them; the
    frame's bottom is the ladder's foot."""
    wood, edge = (125, 75, 30, 255), (40, 20, 5, 255)
    rail = w * 0.12
    for x in (0, w - rail):
        d.rectangle([x, 0, x + rail - 1, h - 1], fill=wood, outline=edge)
    rungs = 7
    for i in range(rungs):
        y = h * (i + 0.5) / rungs
        d.rectangle([rail, y - w * 0.04, w - rail, y + w * 0.04], fill=(235, 195, 120, 255), outline=edge)


def snake(d, w, h):
    """A slim snake with its head at the frame's bottom (on its head box) and its tail at the top:
    its body leaves most of a box number it crosses in sight."""
    body, belly, edge = (60, 175, 40, 255), (200, 235, 90, 255), (10, 50, 5, 255)
    steps = 80
    pts = []
    for i in range(steps + 1):
        t = i / steps                       # 0 at the head, 1 at the tail
        y = h * (0.9 - 0.88 * t)
        x = w / 2 + w * 0.18 * math.sin(t * math.pi * 5)
        half = w * (0.13 - 0.09 * t)
        pts.append((x, y, half))
    for (x, y, half) in pts:
        d.ellipse([x - half - w * 0.03, y - half - w * 0.03, x + half + w * 0.03, y + half + w * 0.03], fill=edge)
    for (x, y, half) in pts:
        d.ellipse([x - half, y - half, x + half, y + half], fill=body)
    for k, (x, y, half) in enumerate(pts):
        if k % 8 == 4:
            d.ellipse([x - half * 0.5, y - half * 0.5, x + half * 0.5, y + half * 0.5], fill=belly)
    hx, hy = w / 2, h * 0.94
    d.ellipse([hx - w * 0.32, hy - w * 0.42, hx + w * 0.32, hy + w * 0.34], fill=body, outline=edge)
    for ex in (-0.13, 0.13):
        r = w * 0.08
        d.ellipse([hx + w * ex - r, hy - w * 0.16 - r, hx + w * ex + r, hy - w * 0.16 + r], fill=WHITE)
        d.ellipse([hx + w * ex - r / 2, hy - w * 0.16 - r / 2, hx + w * ex + r / 2, hy - w * 0.16 + r / 2],
                  fill=(0, 0, 0, 255))
    d.line([hx, hy + w * 0.3, hx, h - 1], fill=(220, 40, 40, 255), width=max(1, w // 14))


def solid(rgb):
    def paint(d, w, h):
        d.rectangle([0, 0, w - 1, h - 1], fill=opaque(rgb))
    return paint


def button_9(fill):
    def paint(d, w, h):
        r = h * 0.35
        d.rounded_rectangle([0, 0, w - 1, h - 1], r, fill=opaque(darker(fill, 0.7)))
        d.rounded_rectangle([0, 0, w - 1, h * 0.9], r, fill=opaque(fill))
        d.rounded_rectangle([w * 0.06, h * 0.1, w * 0.94, h * 0.42], r * 0.6, fill=lighter(fill, 0.3))
    return paint


# --- the gifts: a small picture of what each one is

def gift_picture(image, colour):
    name = image[len("gift_"):-len(".png")] if image.startswith("gift_") else image

    def cake(d, w, h):
        d.rectangle([w * 0.15, h * 0.45, w * 0.85, h * 0.9], fill=(230, 170, 110, 255), outline=(140, 90, 40, 255))
        d.rectangle([w * 0.15, h * 0.45, w * 0.85, h * 0.58], fill=(250, 130, 170, 255))
        d.rectangle([w * 0.46, h * 0.18, w * 0.54, h * 0.45], fill=(120, 170, 240, 255))
        d.ellipse([w * 0.44, h * 0.06, w * 0.56, h * 0.2], fill=(250, 170, 30, 255))

    def coffee(d, w, h):
        d.rectangle([w * 0.18, h * 0.3, w * 0.7, h * 0.85], fill=WHITE, outline=(90, 60, 40, 255), width=w // 16)
        d.rectangle([w * 0.24, h * 0.34, w * 0.64, h * 0.46], fill=(110, 70, 40, 255))
        d.arc([w * 0.6, h * 0.4, w * 0.9, h * 0.7], 270, 90, fill=(90, 60, 40, 255), width=w // 12)
        for x in (0.32, 0.48):
            d.arc([w * x, h * 0.05, w * (x + 0.1), h * 0.27], 90, 270, fill=(160, 160, 160, 255), width=w // 24)

    def egg(d, w, h):
        d.ellipse([w * 0.22, h * 0.08, w * 0.78, h * 0.92], fill=(250, 245, 230, 255), outline=(170, 150, 120, 255),
                  width=w // 20)

    def kiss(d, w, h):
        red = (220, 30, 70, 255)
        d.chord([w * 0.08, h * 0.2, w * 0.92, h * 0.8], 0, 180, fill=red)
        d.ellipse([w * 0.1, h * 0.25, w * 0.52, h * 0.55], fill=red)
        d.ellipse([w * 0.48, h * 0.25, w * 0.9, h * 0.55], fill=red)
        d.line([w * 0.12, h * 0.5, w * 0.88, h * 0.5], fill=(130, 10, 40, 255), width=w // 16)

    def rose(d, w, h):
        d.line([w * 0.5, h * 0.45, w * 0.5, h * 0.96], fill=(40, 130, 40, 255), width=w // 10)
        d.ellipse([w * 0.5, h * 0.58, w * 0.8, h * 0.72], fill=(60, 160, 60, 255))
        d.ellipse([w * 0.22, h * 0.06, w * 0.78, h * 0.5], fill=(210, 30, 50, 255))
        d.arc([w * 0.34, h * 0.16, w * 0.66, h * 0.4], 0, 300, fill=(140, 10, 30, 255), width=w // 16)

    def tomato(d, w, h):
        d.ellipse([w * 0.1, h * 0.2, w * 0.9, h * 0.92], fill=(230, 50, 40, 255), outline=(150, 20, 20, 255))
        d.polygon(star_points(w / 2, h * 0.24, w * 0.22, w * 0.08), fill=(50, 150, 50, 255))

    drawings = {"cake": cake, "coffee": coffee, "egg": egg, "kiss": kiss, "rose": rose, "tomato": tomato}
    return drawings.get(name, gift_box(colour, (250, 250, 250)))


# --- sheets

def render(paint, w, h):
    big = Image.new("RGBA", (w * SUPER, h * SUPER), (0, 0, 0, 0))
    draw = ImageDraw.Draw(big)
    draw.canvas = big  # for drawings that paste a picture of their own
    paint(draw, w * SUPER, h * SUPER)
    return big.resize((w, h), Image.LANCZOS)


def pack(frames, width):
    """Shelf packing, in order: {name: (w, h, paint)} -> {name: rect}, sheet size."""
    x = y = shelf = 0
    rects = {}
    for name, (w, h, _) in frames.items():
        if x + w > width:
            x, y, shelf = 0, y + shelf, 0
        rects[name] = (x, y, w, h)
        x += w
        shelf = max(shelf, h)
    return rects, (width, y + shelf)


def save_png(image, path):
    image.save(path, "PNG", optimize=True)


def write_sheet(name, frames, width):
    rects, (sw, sh) = pack(frames, width)
    sheet = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
    for n, (w, h, paint) in frames.items():
        x, y, _, _ = rects[n]
        sheet.paste(render(paint, w, h), (x, y))
    texture = "sheets/%s.png" % name
    save_png(sheet, os.path.join(ROOT, texture))
    lines = ['  %s: {"rect": %s}' % (json.dumps(n), json.dumps(list(rects[n]))) for n in frames]
    with open(os.path.join(ROOT, "sheets", name + ".json"), "w") as f:
        f.write('{\n "texture": %s,\n "size": [%d, %d],\n "frames": {\n' % (json.dumps(texture), sw, sh))
        f.write(",\n".join(lines))
        f.write("\n }\n}\n")
    return "sheets/%s.json" % name


def main():
    os.makedirs(os.path.join(ROOT, "sheets"), exist_ok=True)
    dice = {"dice/1.png": (40, 40, die_face((245, 245, 245), (30, 30, 30), 1))}
    for colour, rgb in COLOURS.items():
        pip = (40, 40, 40) if colour == "yellow" else (255, 255, 255)
        for n in range(1, 7):
            dice["dice/%s%d.png" % (colour, n)] = (40, 40, die_face(rgb, pip, n))
        for k in range(1, 7):
            dice["dice/%sroll%d.png" % (colour, k)] = (40, 40, rolling_die(rgb, pip, k))
    ui = {
        "turn.png": (60, 60, turn_glow),
        "turnpointer.png": (20, 30, turn_pointer),
        "circle-big.png": (80, 80, big_ring),
        "activity.png": (32, 32, activity),
        "gem.png": (24, 24, gem),
        "coin.png": (24, 24, coin),
        # The lobby top bar's picture until the player's own arrives.
        "defaultpic.png": (40, 40, default_pic),
        "crown.png": (24, 24, crown),
        "star.png": (16, 16, star),
        "empty.png": (4, 4, solid((0, 0, 0))),
        "roundbtnalizarin.9.png": (60, 30, button_9((230, 76, 60))),
        "greenbtn.9.png": (60, 30, button_9((46, 204, 113))),
        "roundbtnyellow.9.png": (60, 30, button_9((241, 196, 15))),
        "roundbtnblue.9.png": (60, 30, button_9((52, 152, 219))),
        "flatcream1.9.png": (40, 40, rounded_block((250, 240, 220), (200, 180, 150), 0.2, 0.05)),
        # The board page: fields, yards, token spots, panels and their parts.
        "field.png": (20, 20, field),
        "goal.png": (60, 60, goal),
        "yard.png": (120, 120, yard),
        "spot.png": (18, 18, spot),
        "ring.png": (18, 10, ring),
        "avatar.png": (40, 40, avatar),
        "heart.png": (16, 16, heart),
        "bubble.png": (100, 30, bubble),
        "block.png": (16, 12, block_icon),
        "giftbtn.png": (16, 16, gift_box((255, 120, 160), (250, 230, 90))),
        "gifticon.png": (10, 10, gift_box((255, 255, 255), (200, 200, 200))),
        "dicebase.png": (36, 36, dice_base),
        "tooltip.png": (240, 46, tooltip),
        "marker.png": (12, 8, marker),
        "chatbtn.png": (30, 30, chat_button),
        "chatoff.png": (12, 12, chat_off),
        # The Snakes-and-Ladders board: a box (tinted per box), a ladder and a snake 100 high.
        "ssbox.png": (26, 26, ss_box),
        "ladder.png": (12, 100, ladder),
        "snake.png": (10, 100, snake),
    }
    for colour, rgb in COLOURS.items():
        ui["token/%s.png" % colour] = (16, 16, disc(rgb))
    # A field a token is safe on (the star squares and the start squares), tinted like a field.
    ui["safefield.png"] = (20, 20, safe_field)
    # One frame per picture the gift catalogue names, so every shipped gift has its picture.
    with open(os.path.join(ROOT, "config", "giftConfig.json")) as f:
        catalogue = json.load(f).get("gifts", {})
    gifts = {}
    for i, entry in enumerate(sorted(catalogue.values(), key=lambda e: e.get("image", ""))):
        image = entry.get("image")
        if image and image not in gifts:
            colour = ((60 + 37 * i) % 256, (200 - 23 * i) % 256, (90 + 51 * i) % 256)
            gifts[image] = (32, 32, gift_picture(image, colour))
    sheets = [write_sheet("dice", dice, 280), write_sheet("ui", ui, 256), write_sheet("gifts", gifts, 128)]
    with open(os.path.join(ROOT, "sheets", "all.json"), "w") as f:
        json.dump({"sheets": sheets}, f, indent=1)
        f.write("\n")
    save_png(render(star, 16, 16), os.path.join(ROOT, "star.png"))
    save_png(Image.new("RGBA", (4, 4), (0, 0, 0, 0)), os.path.join(ROOT, "empty.png"))


if __name__ == "__main__":
    main()
