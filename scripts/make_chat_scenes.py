#!/usr/bin/env python3
"""Writes the scenes over the board page: Resources/scenes/chatBox.csb.json (chat and gift
panel), speechBubble.csb.json (one chat line of the history list) and gameHud.csb.json (the
game's top bar). Laid out for the 300-unit design width and a 450-unit design height. Run from
the repository root; the output is deterministic."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")
WIDTH, HEIGHT = 300, 450


def text(name, value, position, font=10, **extra):
    node = {"kind": "text", "name": name, "text": value, "fontSize": font, "position": position}
    node.update(extra)
    return node


def button(name, position, size, frame="", **extra):
    node = {"kind": "button", "name": name, "position": position, "size": size}
    if frame:
        node["normal"] = frame
    node.update(extra)
    return node


def sprite(name, frame, position, **extra):
    node = {"kind": "sprite", "name": name, "frame": frame, "position": position}
    node.update(extra)
    return node


def chat_box():
    # The history list fills the screen above the text field; the code sizes it to the screen.
    chat = {
        "kind": "panel", "name": "chatBox", "anchor": [0, 0], "position": [0, 0], "size": [WIDTH, HEIGHT],
        "touchEnabled": True, "swallowTouches": True,
        "children": [
            {"name": "gradient", "position": [0, 0]},
            {"kind": "scrollview", "name": "scrollView", "anchor": [0, 0], "position": [0, 50],
             "size": [WIDTH, 340], "direction": "vertical"},
            # The bottom row, below the list whatever the screen's height: field, send, close.
            {"name": "editboxBase", "anchor": [0, 0], "position": [5, 5], "size": [172, 36]},
            button("sendButton", [207, 23], [56, 36], "greenbtn.9.png", title="Send", titleFontSize=12),
            button("closeButton", [267, 23], [56, 36], "roundbtnalizarin.9.png", title="Close", titleFontSize=12),
            text("textLeft", "65 left", [150, 46], 8),
        ],
    }
    gifts = []
    for slot in range(1, 9):
        column, row = (slot - 1) % 4, (slot - 1) // 4
        gifts.append(button("giftBtn%d" % slot, [45 + 70 * column, 270 - 80 * row], [64, 72], "flatcream1.9.png",
                            children=[sprite("image", "empty.png", [32, 46]),
                                      sprite("costIcon", "coin.png", [16, 12], scale=0.6),
                                      text("cost", "0", [42, 12], 10, textColor=[0, 0, 0])]))
    gift = {
        "kind": "panel", "name": "giftBox", "anchor": [0, 0], "position": [0, 0], "size": [WIDTH, HEIGHT],
        "backgroundColor": [0, 0, 0, 150], "touchEnabled": True, "swallowTouches": True, "visible": False,
        "children": [text("title", "Send a Gift", [150, 340], 14),
                     button("closeGiftBtn", [280, 340], [30, 30], "roundbtnalizarin.9.png", title="X",
                            titleFontSize=12)] + gifts,
    }
    return {"name": "chatRoot", "size": [WIDTH, HEIGHT], "children": [chat, gift]}


def speech_bubble():
    # The root's height is the card's height; the bubble's width is its background's.
    return {"name": "bubbleRoot", "size": [WIDTH, 44], "children": [
        {"name": "speech", "position": [0, 0], "size": [200, 44], "children": [
            {"kind": "panel", "name": "background", "anchor": [0, 0], "position": [0, 2], "size": [200, 40],
             "backgroundColor": [255, 255, 255]},
            text("message", "", [100, 22], 11, size=[190, 36], textColor=[0, 0, 0]),
        ]},
    ]}


def reward_layout(name, visible):
    counts = [text("coinCount1", "0", [40, 30], 10), text("coinCount2", "0", [40, 12], 10),
              text("crownCount1", "0", [100, 30], 10), text("crownCount2", "0", [100, 12], 10)]
    return {"name": name, "position": [0, 0], "size": [140, 44], "visible": visible,
            "children": [sprite("coin", "coin.png", [16, 22], scale=0.6),
                         sprite("crown", "crown.png", [76, 22], scale=0.6)] + counts}


def game_hud():
    # The root hangs from the top-left corner of the screen: the bar lies along its top edge.
    top = HEIGHT - 20
    dropdown = {"name": "dropdown", "position": [240, top - 80], "size": [100, 100], "anchor": [0.5, 0.5],
                "children": [button("exitButton", [50, 80], [90, 26], "roundbtnalizarin.9.png", title="Exit"),
                             button("settingsBtn", [50, 50], [90, 26], "roundbtnblue.9.png", title="Settings"),
                             button("closeDropdownBtn", [50, 20], [90, 26], "roundbtnyellow.9.png",
                                    title="Close")]}
    reward_box = {"name": "tooltip", "position": [-40, -60], "size": [140, 44],
                  "children": [reward_layout(n, True) for n in ("rewardBoth", "rewardBoth2", "rewardCrown",
                                                                "rewardCrown2")]}
    online = {"name": "onlineMode", "position": [0, 0], "size": [WIDTH, HEIGHT], "children": [
        {"name": "buyCoins", "position": [10, top - 10], "size": [70, 20], "children": [
            sprite("icon", "coin.png", [10, 10], scale=0.6), text("count", "0", [45, 10], 10)]},
        {"name": "buyGems", "position": [85, top - 10], "size": [60, 20], "children": [
            sprite("icon", "gem.png", [10, 10], scale=0.6), text("count", "0", [40, 10], 10)]},
        button("infoButton", [170, top], [24, 24], "roundbtnblue.9.png", title="i",
               children=[{"name": "tooltip", "position": [-60, -50], "size": [150, 40], "children": [
                   text("text", "Fast: every token starts out of the yard", [75, 20], 8, size=[150, 40])]}]),
        {"name": "winNode", "position": [205, top - 12], "size": [30, 24], "children": [
            button("winBtn", [15, 12], [30, 24], "roundbtnyellow.9.png", title="Win"), reward_box]},
        button("hiddenMenu", [270, top], [40, 24], "roundbtnblue.9.png", title="Menu"),
        dropdown,
        {"name": "floatingMessage", "position": [150, 156], "size": [240, 40], "anchor": [0.5, 0.5],
         "children": [sprite("background", "tooltip.png", [120, 20]),
                      text("text", "", [120, 20], 10, size=[230, 36], textColor=[0, 0, 0])]},
    ]}
    offline = {"name": "offlineMode", "position": [0, 0], "size": [WIDTH, HEIGHT], "children": [
        button("exitBtn", [30, top], [50, 24], "roundbtnalizarin.9.png", title="Exit"),
        button("settingBtn", [90, top], [50, 24], "roundbtnblue.9.png", title="Settings"),
        button("playOnlineBtn", [210, top], [150, 24], "greenbtn.9.png", title="Play Online",
               children=[text("countOnline", "%X% players online", [75, -8], 8)]),
    ]}
    return {"name": "hudRoot", "size": [WIDTH, HEIGHT], "children": [online, offline]}


def write(name, root):
    scene = {"format": "ludo-scene", "version": 1, "root": root}
    with open(os.path.join(ROOT, "scenes", name + ".json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def main():
    write("chatBox.csb", chat_box())
    write("speechBubble.csb", speech_bubble())
    write("gameHud.csb", game_hud())


if __name__ == "__main__":
    main()
