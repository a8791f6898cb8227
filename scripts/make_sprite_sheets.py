#!/usr/bin/env python3
"""Writes the game's sprite sheets (Resources/sheets/*.json and *.png) and the loose pictures
(Resources/star.png, Resources/empty.png). Plain colour blocks of the right sizes: stand-ins
until the real art exists. Run from the repository root; the output is deterministic."""
import json
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")

COLOURS = {
    "red": (220, 50, 50), "green": (50, 170, 70), "yellow": (235, 200, 40), "blue": (50, 100, 220),
}


def png(width, height, pixel):
    """RGBA PNG bytes; pixel(x, y) gives (r, g, b, a) with y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def pack(frames, width):
    """Shelf packing, in order: {name: (w, h, colour)} -> {name: rect}, sheet size."""
    x = y = shelf = 0
    rects = {}
    for name, (w, h, _) in frames.items():
        if x + w > width:
            x, y, shelf = 0, y + shelf, 0
        rects[name] = (x, y, w, h)
        x += w
        shelf = max(shelf, h)
    return rects, (width, y + shelf)


def write_sheet(name, frames, width):
    rects, (sw, sh) = pack(frames, width)
    cells = [(rects[n], frames[n][2]) for n in frames]
    def pixel(px, py):
        for (x, y, w, h), colour in cells:
            if x <= px < x + w and y <= py < y + h:
                edge = px in (x, x + w - 1) or py in (y, y + h - 1)
                return (*[c // 2 for c in colour], 255) if edge else (*colour, 255)
        return (0, 0, 0, 0)
    texture = "sheets/%s.png" % name
    with open(os.path.join(ROOT, texture), "wb") as f:
        f.write(png(sw, sh, pixel))
    lines = ['  %s: {"rect": %s}' % (json.dumps(n), json.dumps(list(rects[n]))) for n in frames]
    with open(os.path.join(ROOT, "sheets", name + ".json"), "w") as f:
        f.write('{\n "texture": %s,\n "size": [%d, %d],\n "frames": {\n' % (json.dumps(texture), sw, sh))
        f.write(",\n".join(lines))
        f.write("\n }\n}\n")
    return "sheets/%s.json" % name


def main():
    os.makedirs(os.path.join(ROOT, "sheets"), exist_ok=True)
    dice = {"dice/1.png": (40, 40, (240, 240, 240))}
    for colour, rgb in COLOURS.items():
        for n in range(1, 7):
            dice["dice/%s%d.png" % (colour, n)] = (40, 40, rgb)
        for k in range(1, 7):
            shade = tuple(min(255, c + 10 * k) for c in rgb)
            dice["dice/%sroll%d.png" % (colour, k)] = (40, 40, shade)
    ui = {
        "turn.png": (60, 60, (250, 250, 200)),
        "turnpointer.png": (20, 30, (250, 120, 40)),
        "circle-big.png": (80, 80, (30, 30, 30)),
        "activity.png": (32, 32, (200, 200, 200)),
        "gem.png": (24, 24, (120, 40, 200)),
        "coin.png": (24, 24, (240, 190, 30)),
        "crown.png": (24, 24, (250, 210, 60)),
        "star.png": (16, 16, (255, 230, 60)),
        "empty.png": (4, 4, (0, 0, 0)),
        "roundbtnalizarin.9.png": (60, 30, (230, 76, 60)),
        "greenbtn.9.png": (60, 30, (46, 204, 113)),
        "roundbtnyellow.9.png": (60, 30, (241, 196, 15)),
        "roundbtnblue.9.png": (60, 30, (52, 152, 219)),
        "flatcream1.9.png": (40, 40, (250, 240, 220)),
        # The board page: fields, yards, token spots, panels and their parts.
        "field.png": (20, 20, (245, 245, 240)),
        "goal.png": (60, 60, (250, 250, 250)),
        "yard.png": (120, 120, (255, 255, 255)),
        "spot.png": (18, 18, (255, 255, 255)),
        "ring.png": (18, 10, (255, 255, 255)),
        "avatar.png": (40, 40, (255, 255, 255)),
        "heart.png": (16, 16, (255, 255, 255)),
        "bubble.png": (100, 30, (255, 255, 255)),
        "block.png": (16, 12, (120, 120, 120)),
        "giftbtn.png": (16, 16, (255, 120, 160)),
        "gifticon.png": (10, 10, (255, 255, 255)),
        "dicebase.png": (36, 36, (255, 255, 255)),
        "tooltip.png": (240, 46, (250, 240, 220)),
        "marker.png": (12, 8, (250, 240, 220)),
        "chatbtn.png": (30, 30, (90, 160, 230)),
        "chatoff.png": (12, 12, (200, 40, 40)),
        # The Snakes-and-Ladders board: a box (tinted per box), a ladder and a snake 100 high.
        "ssbox.png": (26, 26, (255, 255, 255)),
        "ladder.png": (12, 100, (160, 110, 60)),
        "snake.png": (10, 100, (90, 170, 60)),
    }
    for colour, rgb in COLOURS.items():
        ui["token/%s.png" % colour] = (16, 16, rgb)
    # One frame per picture the gift catalogue names, so every shipped gift has its picture.
    with open(os.path.join(ROOT, "config", "giftConfig.json")) as f:
        catalogue = json.load(f).get("gifts", {})
    gifts = {}
    for i, entry in enumerate(sorted(catalogue.values(), key=lambda e: e.get("image", ""))):
        image = entry.get("image")
        if image and image not in gifts:
            gifts[image] = (32, 32, ((60 + 37 * i) % 256, (200 - 23 * i) % 256, (90 + 51 * i) % 256))
    sheets = [write_sheet("dice", dice, 280), write_sheet("ui", ui, 256), write_sheet("gifts", gifts, 128)]
    with open(os.path.join(ROOT, "sheets", "all.json"), "w") as f:
        json.dump({"sheets": sheets}, f, indent=1)
        f.write("\n")
    with open(os.path.join(ROOT, "star.png"), "wb") as f:
        centre = 7.5
        f.write(png(16, 16, lambda x, y: (255, 230, 60, 255 if abs(x - centre) + abs(y - centre) <= 8 else 0)))
    with open(os.path.join(ROOT, "empty.png"), "wb") as f:
        f.write(png(4, 4, lambda x, y: (0, 0, 0, 0)))


if __name__ == "__main__":
    main()
