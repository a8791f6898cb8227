#!/usr/bin/env python3
"""Writes the lobby's scenes into Resources/scenes: lobbyScene.csb.json (the lobby page),
hudLayer.csb.json (its top bar) and roomSelectPopup.csb.json (the room list). All are laid out
on 300 x 450; the top bar hangs from 35 below the top edge, so the lobby keeps its buttons below
y 360. Run from anywhere; the output is deterministic."""
import json
import os

SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "scenes")
WHITE = [255, 255, 255]
GOLD = [250, 210, 60]


def text(name, pos, value, size=(80, 16), font_size=12, color=WHITE, **more):
    node = {"kind": "text", "name": name, "position": list(pos), "size": list(size), "text": value,
            "fontSize": font_size, "textColor": color}
    node.update(more)
    return node


def button(name, pos, size, title="", color=(60, 90, 140), children=None, **more):
    node = {"kind": "button", "name": name, "position": list(pos), "size": list(size), "title": title,
            "titleFontSize": 12, "titleColor": WHITE, "color": list(color)}
    if children:
        node["children"] = children
    node.update(more)
    return node


def sprite(name, pos, frame, **more):
    node = {"kind": "sprite", "name": name, "position": list(pos), "frame": frame}
    node.update(more)
    return node


def node(name, pos=(0, 0), children=None, **more):
    out = {"name": name, "position": list(pos)}
    if children:
        out["children"] = children
    out.update(more)
    return out


def lobby():
    tabs = []
    # Free coins, free gems (both watch an ad), rate us, the chest, like us.
    for i, x, icon in ((1, 30, "coin.png"), (2, 90, "gem.png"), (3, 150, "star.png"), (5, 270, "heart.png")):
        tint = {"color": [230, 60, 90]} if icon == "heart.png" else {}
        tabs.append(button("tabButton%d" % i, (x, 25), (50, 40), children=[sprite("icon", (25, 20), icon, **tint)]))
    chest = button("tabButton4", (210, 25), (50, 40), children=[
        node("view1", (0, 0), [sprite("icon", (25, 20), "giftbtn.png")]),
        node("view2", (0, 0), [text("timeleft", (25, 12), "", size=(50, 14), font_size=10)]),
    ])
    tabs.insert(3, chest)
    root = node("lobbyScene", (0, 0), size=[300, 450], children=[
        node("tabNodes", (0, 0), tabs),
        node("chestWarning", (150, 70), [text("text", (0, 0), "", size=(280, 18))], visible=False),
        node("mainMenu", (0, 0), [
            button("button1", (80, 320), (120, 50), "2 Players"),
            button("button2", (220, 320), (120, 50), "4 Players"),
            button("fbLoginBtn", (150, 100), (160, 30), "Connect", color=(59, 89, 152)),
        ]),
        node("othergames", (0, 0), [
            button("fastLudoBtn", (80, 260), (120, 40), "Fast Ludo"),
            button("saanpSeedhiBtn", (220, 260), (120, 40), "Snakes & Ladders"),
            button("createPrivateTable", (80, 210), (120, 40), "Create Table"),
            button("joinPrivateTable", (220, 210), (120, 40), "Join Table"),
            button("playOfflineBtn", (150, 160), (160, 40), "Pass and Play"),
        ]),
    ])
    timeline = {"fps": 60, "duration": 60, "animations": [{"name": "collect", "start": 0, "end": 60}],
                "tracks": [{"node": "icon", "property": "scale", "keyframes": [
                    {"frame": 0, "value": 1}, {"frame": 30, "value": 1.2}, {"frame": 60, "value": 1}]}]}
    return root, timeline


def hud():
    root = node("hudLayer", (0, 0), size=[300, 50], children=[
        node("dpHolder", (20, 25), [sprite("defaultpic", (0, 0), "defaultpic.png")]),
        text("playerName", (85, 35), "", size=(90, 14)),
        text("playerLevel", (85, 15), "", size=(90, 14), font_size=10),
        node("crownContainer", (135, 10), [
            text("value", (20, 15), "", size=(40, 14), font_size=10),
            button("crownButton", (20, 15), (40, 30), color=(120, 90, 30), opacity=0),
        ], size=[40, 30]),
        node("coinContainer", (180, 10), [
            sprite("coin", (8, 15), "coin.png", scale=0.6),
            text("coinCount", (32, 15), "", size=(40, 14), font_size=10, color=GOLD),
            button("coinShopButton", (52, 15), (14, 14), "+"),
        ], size=[60, 30]),
        node("gemContainer", (242, 10), [
            sprite("gem", (8, 15), "gem.png", scale=0.6),
            text("gemCount", (28, 15), "", size=(30, 14), font_size=10),
            button("gemShopButton", (48, 15), (12, 14), "+"),
        ], size=[56, 30]),
        button("adWatchBtn", (20, -10), (30, 16), "Ad"),
        button("gameServiceBtn", (60, -10), (30, 16), "GS"),
        button("settingsBtn", (280, -10), (30, 16), "Set"),
        button("playOfflineBtn", (240, -10), (30, 16), "Off"),
    ])
    timeline = {"fps": 60, "duration": 40, "animations": [
        {"name": "coinChange", "start": 0, "end": 20}, {"name": "potionChange", "start": 20, "end": 40}],
        "tracks": [
            {"node": "coinContainer/coin", "property": "scale", "keyframes": [
                {"frame": 0, "value": 0.6}, {"frame": 10, "value": 0.8}, {"frame": 20, "value": 0.6}]},
            {"node": "gemContainer/gem", "property": "scale", "keyframes": [
                {"frame": 20, "value": 0.6}, {"frame": 30, "value": 0.8}, {"frame": 40, "value": 0.6}]}]}
    return root, timeline


def rooms():
    cards = []
    for i in range(1, 7):
        y = 360 - 55 * (i - 1) - 30
        cards.append(button("room%d" % i, (135, y), (250, 48), children=[
            text("entryFee", (50, 24), "", size=(70, 16)),
            text("coinWin", (140, 24), "", size=(70, 16), color=GOLD),
            text("crownWin", (215, 24), "", size=(40, 16)),
        ]))
    root = node("roomSelectPopup", (0, 0), size=[300, 450], children=[
        {"kind": "panel", "name": "popupBg", "position": [150, 225], "size": [280, 420],
         "backgroundColor": [36, 52, 71, 255]},
        text("popupHeader", (150, 415), "Select a Room", size=(220, 24), font_size=18),
        button("closePopupBtn", (272, 415), (30, 30), "X"),
        {"kind": "scrollview", "name": "allRooms", "position": [15, 30], "anchor": [0, 0], "size": [270, 360],
         "innerSize": [270, 360], "direction": "vertical", "bounce": False, "children": cards},
    ])
    return root, None


def write(name, root, timeline):
    doc = {"format": "ludo-scene", "version": 1, "root": root}
    if timeline:
        doc["timeline"] = timeline
    with open(os.path.join(SCENES, name), "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def main():
    write("lobbyScene.csb.json", *lobby())
    write("hudLayer.csb.json", *hud())
    write("roomSelectPopup.csb.json", *rooms())


if __name__ == "__main__":
    main()
