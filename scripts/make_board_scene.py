#!/usr/bin/env python3
"""Writes Resources/scenes/maingame.csb.json, the Ludo board page's scene.

The board is a 15 x 15 grid of 20-unit squares (column c from the left, row r from the bottom).
Red's yard is the bottom-left corner, green's the top-left, yellow's the top-right and blue's
the bottom-right; play goes clockwise. Field n of the board index is the square a player expects:
1 is red's start square, just above red's yard on the bottom arm, and each colour's start square,
safe squares and home column lie by its own corner. Run from the repository root; the output is
deterministic."""
import json
import os

from scene_nodes import button, player_panel_children, text

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")

COLOURS = ["red", "green", "yellow", "blue"]
RGB = {"red": [220, 50, 50], "green": [50, 170, 70], "yellow": [235, 200, 40], "blue": [50, 100, 220]}
CELL = 20
BOARD = 15 * CELL
# The page puts the root 22 units below the screen's bottom edge and shrinks it (from its bottom
# centre) to the room under the top bar: at 300 x 400 to 0.7, so 22 / 0.7 units of its bottom
# and, on a 9:16 screen, about 13 above 400 are hidden or shown. Everything is laid out from
# BOTTOM up: the bottom panels, the board, the top panels, 392 units that every shape shows.
BOTTOM = 33
PANEL_HEIGHT = 46
BOARD_CENTRE = (150, BOTTOM + PANEL_HEIGHT + 150)
# Bottom-left cell of each colour's 6 x 6 yard.
YARD = {"red": (0, 0), "green": (0, 9), "yellow": (9, 9), "blue": (9, 0)}
# Screen slot i (1 to 4) of the player panels and their turn indicators, as the scene is drawn.
_LOW, _HIGH = BOTTOM + PANEL_HEIGHT // 2, BOTTOM + PANEL_HEIGHT + 300 + PANEL_HEIGHT // 2
PANEL = {1: (75, _LOW), 2: (75, _HIGH), 3: (225, _HIGH), 4: (225, _LOW)}
# Moves a point laid out for the board at (150, 200) with the board.
LIFT = BOARD_CENTRE[1] - 200
# The chat button's centre: the top-right yard's outer corner square.
CHAT_AT = (BOARD_CENTRE[0] + BOARD // 2 - CELL // 2, BOARD_CENTRE[1] + BOARD // 2 - CELL // 2)
TURN_X = {1: 130, 2: 130, 3: 172, 4: 172}
GLOBES = {1, 14, 27, 40}
STARS = {9, 22, 35, 48}


def track_cells():
    """Field 1 to 52 -> (column, row), walking clockwise from red's start square."""
    cells = []
    # One quarter of the lap, from a start square to the square before the next start square,
    # drawn for red and turned a quarter clockwise for each further colour.
    quarter = [(6, r) for r in range(1, 6)]               # up the bottom arm (1-5)
    quarter += [(c, 6) for c in range(5, -1, -1)]          # out along the left arm (6-11)
    quarter += [(0, 7)]                                    # the end of the left arm (12)
    quarter += [(0, 8)]                                    # (13)
    for k in range(4):
        for (c, r) in quarter:
            for _ in range(k):
                c, r = r, 14 - c                           # a quarter turn clockwise
            cells.append((c, r))
    return cells


def column_cells(colour):
    """The five home-column squares of a colour, from the track towards the goal."""
    red = [(7, r) for r in range(1, 6)]
    k = COLOURS.index(colour)
    out = []
    for (c, r) in red:
        for _ in range(k):
            c, r = r, 14 - c
        out.append((c, r))
    return out


def centre(cell):
    c, r = cell
    return [CELL * c + CELL // 2, CELL * r + CELL // 2]


def field_nodes():
    boxes = []
    for n, cell in enumerate(track_cells(), start=1):
        tint = [245, 245, 240]
        for k, colour in enumerate(COLOURS):
            if n == 1 + 13 * k:
                tint = RGB[colour]
        if n in STARS:
            tint = [200, 200, 200]
        frame = "safefield.png" if n in STARS or n in GLOBES else "field.png"
        boxes.append({"kind": "sprite", "name": "box%d" % n, "frame": frame, "position": centre(cell),
                      "color": tint})
    for k, colour in enumerate(COLOURS):
        for j, cell in enumerate(column_cells(colour)):
            boxes.append({"kind": "sprite", "name": "box%d" % (53 + 5 * k + j), "frame": "field.png",
                          "position": centre(cell), "color": RGB[colour]})
    boxes.append({"kind": "sprite", "name": "box99", "frame": "goal.png", "position": centre((7, 7))})
    return boxes


def spot_position(colour, n):
    c0, r0 = YARD[colour]
    dc, dr = [(1.5, 1.5), (3.5, 1.5), (1.5, 3.5), (3.5, 3.5)][n - 1]
    return [int(CELL * (c0 + dc) + CELL // 2), int(CELL * (r0 + dr) + CELL // 2)]


def board_node():
    children = field_nodes()
    for colour in COLOURS:
        for n in range(1, 5):
            x, y = spot_position(colour, n)
            children.append({"kind": "sprite", "name": "%sspace%d" % (colour, n), "frame": "spot.png",
                             "position": [x, y], "color": RGB[colour], "tag": 400 - y})
    for colour in COLOURS:
        for n in range(1, 5):
            children.append({
                "kind": "button", "name": "%spiece%d" % (colour, n), "tag": n,
                "position": spot_position(colour, n), "size": [16, 16], "normal": "token/%s.png" % colour,
                "children": [{"kind": "sprite", "name": "circle", "frame": "ring.png", "position": [8, 4],
                              "color": RGB[colour], "z": -1}],
            })
    return {"name": "main", "size": [BOARD, BOARD], "anchor": [0.5, 0.5], "position": list(BOARD_CENTRE),
            "children": children}


def panel(slot):
    colour = COLOURS[slot - 1]
    return {
        "name": colour + "Player", "size": [150, PANEL_HEIGHT], "anchor": [0.5, 0.5], "position": list(PANEL[slot]),
        "children": player_panel_children(
            colour, RGB[colour], [50, 170, 70], mirrored=slot > 2, height=PANEL_HEIGHT,
            # The rank where the dice was, the prize beside the picture in the pointer's band:
            # a finished seat gets no more turns, so its pointer never shows there.
            result_children=[text("rank", "1", [0, 0], 14),
                             text("amount", "", [-66 if slot > 2 else 66, 0], 7,
                                  anchor=[1, 0.5] if slot > 2 else [0, 0.5])],
            speech_extra=[button("blockBtn", [40, -8], [16, 12], "block.png")]) + [
            # The room page's turn timer: its "scale9" pieces stretch with the time left.
            {"name": "timeProgress", "position": [10 if slot > 2 else 75, 2], "visible": False, "children": [
                {"kind": "panel", "name": "scale9Track", "size": [60, 4], "anchor": [0, 0],
                 "backgroundColor": [60, 60, 60, 255]},
                {"kind": "panel", "name": "scale9Fill", "position": [0, 1], "size": [60, 2], "anchor": [0, 0],
                 "backgroundColor": RGB[colour] + [255]},
                text("percent", "100%", [70, 2], 6)]},
        ],
    }


def root_node():
    children = [{"kind": "sprite", "name": "sceneImage", "frame": "empty.png", "position": [150, 200 + LIFT]}]
    for slot, colour in enumerate(COLOURS, start=1):
        c0, r0 = YARD[colour]
        x = BOARD_CENTRE[0] - BOARD // 2 + CELL * (c0 + 3)
        y = BOARD_CENTRE[1] - BOARD // 2 + CELL * (r0 + 3)
        children.append({"kind": "sprite", "name": "color%dBase" % slot, "frame": "yard.png", "position": [x, y],
                         "color": RGB[colour]})
    children.append(board_node())
    children.append({"name": "homeTriangles", "position": list(BOARD_CENTRE), "children": [
        text(colour + "GoalReach", "0", offset, 8, visible=False)
        for colour, offset in zip(COLOURS, [[0, -18], [-18, 0], [0, 18], [18, 0]])]})
    for slot in range(1, 5):
        children.append(panel(slot))
    for slot in range(1, 5):
        children.append({"kind": "sprite", "name": "turn%d" % slot, "frame": "turnpointer.png",
                         "position": [TURN_X[slot], PANEL[slot][1]], "rotation": 90 if slot <= 2 else -90})
    children.append({"name": "leftNodes", "children": [
        text(colour + "Left", "LEFT", [PANEL[slot][0], PANEL[slot][1]], 12, textColor=[200, 40, 40])
        for slot, colour in enumerate(COLOURS, start=1)]})
    children.append(button("tooltipInverse", [150, 200 + LIFT], [300, 440], z=500, enabled=False))
    tooltip_base = [{"kind": "sprite", "name": "panel", "frame": "tooltip.png", "position": [120, 23]}]
    for i in range(1, 7):
        x = 20 + 40 * (i - 1)
        # The face is a button of its own for the older board page, which takes the tap on it;
        # the live page takes it on the plain button drawn above. Both start disabled, as a
        # closed tooltip's are.
        tooltip_base.append(button("num%d" % i, [x, 23], [36, 36], "dice/red%d.png" % i, scale=0.8,
                                   enabled=False))
        tooltip_base.append(button("num%dBtn" % i, [x, 23], [36, 36], tag=i, enabled=False))
    children.append({"name": "tooltip", "z": 501, "visible": False, "children": [
        {"name": "base", "position": [-120, 8], "children": tooltip_base},
        {"kind": "sprite", "name": "marke", "frame": "marker.png", "position": [0, 4]}]})
    children.append({"name": "undoDiceRoll", "position": [150, 200 + LIFT], "z": 502, "visible": False, "children": [
        {"name": "base", "children": [{"name": "view1", "children": [
            {"kind": "sprite", "name": "background", "frame": "tooltip.png", "scale": [1, 2]},
            text("message", "", [0, 20], 10),
            button("noBtn", [-40, -20], [60, 24], "roundbtnalizarin.9.png", title="No"),
            button("yesBtn", [40, -20], [60, 24], "greenbtn.9.png",
                   children=[text("cost", "0", [30, 12], 10)]),
        ]}]}]})
    children.append({"name": "diceSpinnerNode", "position": [150, 200 + LIFT], "z": 503, "visible": False, "children": [
        {"kind": "sprite", "name": "spinnerLarge", "frame": "activity.png"},
        {"kind": "sprite", "name": "spinnerSmall", "frame": "activity.png", "scale": 0.5}]})
    children.append({"name": "floatingMessage", "position": [150, 360 + LIFT], "visible": False, "children": [
        {"kind": "sprite", "name": "background", "frame": "tooltip.png", "scale": [1, 0.6]},
        text("text", "", [0, 0], 10)]})
    # The older page's choice of victims; it leaves showing it to whoever fills it.
    children.append({"name": "killtooltip", "position": [150, 240 + LIFT], "z": 502, "visible": False, "children": [
        button("killButtonColor%d" % a, [-70 + 70 * (a - 1), 0], [60, 24], "roundbtnalizarin.9.png",
               children=[text("name", "", [30, 12], 10)]) for a in range(1, 4)]})
    children.append({"name": "reconnectingLayer", "z": 600, "visible": False, "children": [
        {"kind": "sprite", "name": "dim", "frame": "empty.png", "position": [150, 200 + LIFT], "scale": [75, 115],
         "color": [0, 0, 0], "opacity": 150},
        {"name": "spinnerNode", "position": [150, 200 + LIFT], "children": [
            {"kind": "sprite", "name": "spinnerLarge", "frame": "activity.png"},
            {"kind": "sprite", "name": "spinnerSmall", "frame": "activity.png", "scale": 0.5},
            text("message", "Reconnecting...", [0, -30], 10)]}]})
    children.append({"name": "emitterHolder", "position": list(BOARD_CENTRE), "z": 400})
    # In the top-right yard's outer corner, clear of its spots: on the board's arm it covered a track
    # and a home-column field whatever the rotation, so a token there could not be tapped; between
    # the top panels it covered the top-right player's picture and the turn pointer's strip.
    children.append({"name": "extramenu", "position": list(CHAT_AT), "children": [
        button("chatOpenBtn", [0, 0], [20, 20], "chatbtn.png",
               children=[{"kind": "sprite", "name": "enabled", "frame": "chatoff.png", "position": [10, 10],
                          "visible": False}])]})
    children.append({"name": "loudMessage", "position": [150, 200 + LIFT], "z": 450, "visible": False, "children": [
        {"kind": "sprite", "name": "background", "frame": "tooltip.png", "scale": [1, 2.5]},
        text("title", "", [0, 35], 14),
        text("message", "", [0, 12], 10),
        button("loudOkBtn", [0, -30], [60, 24], "greenbtn.9.png", title="OK"),
        {"name": "shareinviteBtns", "position": [0, -30], "children": [
            button("shareInviteBtn", [-40, 0], [70, 24], "greenbtn.9.png", title="WhatsApp"),
            button("shareOtherBtn", [40, 0], [70, 24], "roundbtnblue.9.png", title="Others")]}]})
    # The room page's prize line.
    children.append({"name": "gameWin", "position": [150, 392 + LIFT], "visible": False, "children": [
        text("amount", "Win 0", [0, 0], 8)]})
    children.append(text("debug", "", [150, 10], 8))
    return {"name": "root", "size": [300, 400], "children": children}


def main():
    scene = {"format": "ludo-scene", "version": 1, "root": root_node()}
    path = os.path.join(ROOT, "scenes", "maingame.csb.json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
