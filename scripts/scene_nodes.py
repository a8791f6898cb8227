"""Node builders shared by the board scene generators."""


def text(name, value, position, size=10, **extra):
    node = {"kind": "text", "name": name, "text": value, "fontSize": size, "position": position}
    node.update(extra)
    return node


def button(name, position, size, frame="", **extra):
    node = {"kind": "button", "name": name, "position": position, "size": size}
    if frame:
        node["normal"] = frame
    node.update(extra)
    return node


def player_panel_children(colour, tint, heart_colour, result_children=None, speech_extra=()):
    """A seat's panel as both boards draw it: picture, names, hearts, rolled numbers, result,
    speech bubble, gift and dice buttons. result_children and speech_extra are what differ."""
    result = {"name": "resultNode", "position": [85, 25], "visible": False}
    if result_children is not None:
        result["children"] = result_children
    return [
        {"kind": "sprite", "name": "imageshadow", "frame": "avatar.png", "position": [27, 23],
         "color": [40, 40, 40], "opacity": 120},
        {"kind": "sprite", "name": "imageBase", "frame": "avatar.png", "position": [25, 25], "color": tint},
        {"kind": "sprite", "name": "defaultPic", "frame": "avatar.png", "position": [25, 25], "scale": 0.9},
        {"kind": "node", "name": "gift", "position": [25, 25]},
        {"kind": "sprite", "name": "roundTimer", "frame": "circle-big.png", "position": [25, 25], "scale": 0.6},
        text("name", "Player", [85, 36]),
        text("level", "Lvl 1", [85, 22], 8),
        {"name": "lifeline", "position": [62, 6], "children": [
            {"kind": "sprite", "name": "heart%d" % k, "frame": "heart.png", "position": [12 * k, 0],
             "scale": 0.5, "color": heart_colour} for k in range(1, 4)]},
        {"name": "rolledNumbers", "position": [52, 25], "visible": False, "children": [
            {"kind": "sprite", "name": "roll%d" % j, "frame": "dice/%s1.png" % colour,
             "position": [12 * j, 0], "scale": 0.3} for j in range(1, 6)]},
        result,
        {"name": "speech", "position": [75, 62], "visible": False, "children": [
            {"kind": "sprite", "name": "bubble", "frame": "bubble.png"},
            text("message", "", [0, 4], 8)] + list(speech_extra)},
        button("giftButton", [48, 44], [16, 16], "giftbtn.png",
               children=[{"kind": "sprite", "name": "icon", "frame": "gifticon.png", "position": [8, 8]}]),
        button("diceButton", [125, 25], [36, 36],
               children=[{"kind": "sprite", "name": "base", "frame": "dicebase.png", "position": [18, 18]}]),
        {"kind": "sprite", "name": "dice", "frame": "dice/%s1.png" % colour, "position": [125, 25],
         "scale": 0.8, "tag": 1},
    ]
