#!/usr/bin/env python3
"""Writes Resources/scenes/saanpseedhiboard.csb.json, the Snakes-and-Ladders board page's scene.

The root is 300 x 450: red's panel at the bottom (the user's side), the board of 10 x 10 boxes
of 26 units in the middle, blue's panel above it, under the top bar. Box 1 is the bottom-left
box, the rows of ten run in turn left to right and right to left, so box 100 is the top-left
one. Each ladder ("ladder" + foot) and snake ("snake" + head) is one picture anchored at the
middle of its bottom edge on the centre of its foot or head box, turned towards the other end
and stretched to reach its centre. Run from the repository root; the output is deterministic."""
import json
import math
import os

from scene_nodes import button, player_panel_children, text

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")

COLOURS = ["red", "green", "yellow", "blue"]
RGB = {"red": [220, 50, 50], "green": [50, 170, 70], "yellow": [235, 200, 40], "blue": [50, 100, 220]}
CELL = 26
BOARD = 10 * CELL
BOARD_CENTRE = (150, 205)
# The panels as the scene draws them; only red and blue play.
PANEL = {"red": (75, 35), "green": (75, 375), "yellow": (225, 35), "blue": (225, 375)}
TURN = {"red": 1, "green": 2, "yellow": 3, "blue": 4}
TURN_X = {1: 130, 2: 130, 3: 172, 4: 172}
LADDERS = {2: 23, 7: 29, 21: 42, 25: 44, 28: 77, 47: 69, 51: 90, 74: 96, 80: 83}
SNAKES = {46: 5, 48: 9, 67: 3, 76: 58, 89: 50, 93: 37, 98: 13}
# Heights of the drawings' frames (scripts/make_sprite_sheets.py).
LADDER_FRAME_HEIGHT = 100
SNAKE_FRAME_HEIGHT = 100
# z-orders: boxes 0, drawings 10 and 11; box and place tags (a token's z-order) lie above them.
LADDER_Z, SNAKE_Z = 10, 11
# Widened across the board (the frames are narrow): a ladder's thin rails lie either side of the
# box numbers it passes, a snake's slim body hides little of those it crosses.
LADDER_WIDEN, SNAKE_WIDEN = 1.3, 1.6
BOX_TAG_BASE = 50


def box_cell(n):
    row = (n - 1) // 10
    col = (n - 1) % 10
    if row % 2 == 1:
        col = 9 - col
    return col, row


def box_centre(n):
    col, row = box_cell(n)
    return [CELL * col + CELL // 2, CELL * row + CELL // 2]


def drawing(name, frame, z, frame_height, start, end, widen):
    (x0, y0), (x1, y1) = box_centre(start), box_centre(end)
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    # Rotation is clockwise from straight up.
    angle = math.degrees(math.atan2(dx, dy))
    return {"kind": "sprite", "name": name, "frame": frame, "anchor": [0.5, 0], "position": [x0, y0],
            "rotation": round(angle, 4), "scale": [widen, round(length / frame_height, 6)], "z": z}


def board_node():
    children = []
    for n in range(1, 101):
        col, row = box_cell(n)
        children.append({"kind": "sprite", "name": "box%d" % n, "frame": "ssbox.png", "size": [CELL, CELL],
                         "position": box_centre(n), "tag": BOX_TAG_BASE + 9 - row})
    for foot, top in sorted(LADDERS.items()):
        children.append(drawing("ladder%d" % foot, "ladder.png", LADDER_Z, LADDER_FRAME_HEIGHT, foot, top, LADDER_WIDEN))
    for head, tail in sorted(SNAKES.items()):
        children.append(drawing("snake%d" % head, "snake.png", SNAKE_Z, SNAKE_FRAME_HEIGHT, head, tail, SNAKE_WIDEN))
    # The off-board places, outside the grid: red's below box 1, blue's above box 100.
    places = {"red": [CELL // 2, -10], "blue": [CELL // 2, BOARD + 10]}
    for colour, position in places.items():
        tag = BOX_TAG_BASE + 20
        children.append({"kind": "sprite", "name": "%sspace1" % colour, "frame": "spot.png", "position": position,
                         "color": RGB[colour], "tag": tag})
        children.append({"kind": "sprite", "name": "%spiece1" % colour, "frame": "token/%s.png" % colour,
                         "position": position, "z": tag + 100, "tag": 1,
                         "children": [{"kind": "sprite", "name": "circle", "frame": "ring.png", "position": [8, 4],
                                       "color": RGB[colour], "z": -1}]})
    return {"name": "main", "size": [BOARD, BOARD], "anchor": [0.5, 0.5], "position": list(BOARD_CENTRE),
            "children": children}


def panel(colour):
    shown = colour in ("red", "blue")
    return {
        "name": colour + "Player", "size": [150, 50], "anchor": [0.5, 0.5], "position": list(PANEL[colour]),
        "visible": shown,
        "children": player_panel_children(colour, RGB[colour], [0, 255, 0], mirrored=TURN[colour] > 2),
    }


def root_node():
    children = [{"kind": "sprite", "name": "sceneImage", "frame": "empty.png", "position": [150, 225]}]
    children.append(board_node())
    for colour in COLOURS:
        children.append(panel(colour))
    for colour in COLOURS:
        slot = TURN[colour]
        children.append({"kind": "sprite", "name": "turn%d" % slot, "frame": "turnpointer.png",
                         "position": [TURN_X[slot], PANEL[colour][1]], "rotation": 90 if slot <= 2 else -90})
    children.append({"name": "undoDiceRoll", "position": [150, 225], "z": 502, "visible": False, "children": [
        {"name": "base", "children": [{"name": "view1", "children": [
            {"kind": "sprite", "name": "background", "frame": "tooltip.png", "scale": [1, 2]},
            text("message", "", [0, 20], 10),
            button("noBtn", [-40, -20], [60, 24], "roundbtnalizarin.9.png", title="No"),
            button("yesBtn", [40, -20], [60, 24], "greenbtn.9.png",
                   children=[text("cost", "0", [30, 12], 10)]),
        ]}]}]})
    children.append({"name": "floatingMessage", "position": [150, 14], "z": 460, "visible": False, "children": [
        {"kind": "sprite", "name": "background", "frame": "tooltip.png", "scale": [1, 0.6]},
        text("text", "", [0, 0], 10)]})
    children.append({"name": "emitterHolder", "position": list(BOARD_CENTRE), "z": 400})
    children.append({"name": "extramenu", "position": [275, 35], "children": [
        button("chatOpenBtn", [0, 0], [30, 30], "chatbtn.png",
               children=[{"kind": "sprite", "name": "enabled", "frame": "chatoff.png", "position": [15, 15],
                          "visible": False}])]})
    children.append({"name": "loudMessage", "position": [150, 225], "z": 450, "visible": False, "children": [
        {"kind": "sprite", "name": "background", "frame": "tooltip.png", "scale": [1, 2.5]},
        text("title", "", [0, 35], 14),
        text("message", "", [0, 12], 10),
        button("loudOkBtn", [0, -30], [60, 24], "greenbtn.9.png", title="OK"),
        {"name": "shareinviteBtns", "position": [0, -30], "children": [
            button("shareInviteBtn", [-40, 0], [70, 24], "greenbtn.9.png", title="WhatsApp"),
            button("shareOtherBtn", [40, 0], [70, 24], "roundbtnblue.9.png", title="Others")]}]})
    return {"name": "root", "size": [300, 450], "children": children}


def main():
    scene = {"format": "ludo-scene", "version": 1, "root": root_node()}
    path = os.path.join(ROOT, "scenes", "saanpseedhiboard.csb.json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
