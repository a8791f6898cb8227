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


# A seat's panel is 150 wide. The turn pointer beside it bounces along the screen's middle (x 113
# to 190 at the panel's height), so a panel keeps its pictures and buttons out of that strip: a
# panel on the left (slots 1 and 2) reads from its outer edge dice, picture, then names; one on the
# right is its mirror image. The names and level sit above and below the pointer's band and may
# reach into the strip; the gift button is a badge on the picture's outer top corner.
PANEL_WIDTH = 150
# The dice's frame is 40 units and a roll swells it to 1.3 times that, so its centre keeps 26
# from the panel's outer edge: at the screen's edge it stays whole through a roll. The picture
# and its gift badge clear the dice at rest, the names the picture.
DICE_X = 26
PICTURE_X = 66
GIFT_X = 54
TEXT_X = 90


def player_panel_children(colour, tint, heart_colour, result_children=None, speech_extra=(), mirrored=False,
                          height=50):
    """A seat's panel as both boards draw it: dice, picture, names, hearts, rolled numbers, result,
    speech bubble and gift button. result_children and speech_extra are what differ between the
    boards; mirrored lays out a panel on the right of the screen."""
    cy = height / 2

    def at(x, y):
        return [PANEL_WIDTH - x if mirrored else x, y]

    def side(offset):
        return -offset if mirrored else offset

    def texts_anchor():
        return [1, 0.5] if mirrored else [0, 0.5]

    # Where the dice was: a finished seat's dice is hidden and its rank shows in its place.
    result = {"name": "resultNode", "position": at(DICE_X, cy), "visible": False}
    if result_children is not None:
        result["children"] = result_children
    picture = at(PICTURE_X, cy)
    return [
        {"kind": "sprite", "name": "imageshadow", "frame": "avatar.png", "position": [picture[0] + 2, cy - 2],
         "color": [40, 40, 40], "opacity": 120},
        {"kind": "sprite", "name": "imageBase", "frame": "avatar.png", "position": picture, "color": tint},
        {"kind": "sprite", "name": "defaultPic", "frame": "avatar.png", "position": picture, "scale": 0.9},
        {"kind": "node", "name": "gift", "position": picture},
        {"kind": "sprite", "name": "roundTimer", "frame": "circle-big.png", "position": picture, "scale": 0.56},
        text("name", "Player", at(TEXT_X, height - 6), anchor=texts_anchor()),
        text("level", "Lvl 1", at(TEXT_X, 6), 8, anchor=texts_anchor()),
        {"name": "lifeline", "position": at(TEXT_X + 22, 6), "children": [
            {"kind": "sprite", "name": "heart%d" % k, "frame": "heart.png", "position": [side(10 * k), 0],
             "scale": 0.5, "color": heart_colour} for k in range(1, 4)]},
        {"name": "rolledNumbers", "position": at(TEXT_X - 4, height - 6), "visible": False, "children": [
            {"kind": "sprite", "name": "roll%d" % j, "frame": "dice/%s1.png" % colour,
             "position": [side(10 * j), 0], "scale": 0.25} for j in range(1, 6)]},
        result,
        {"name": "speech", "position": [75, height + 12], "visible": False, "children": [
            {"kind": "sprite", "name": "bubble", "frame": "bubble.png"},
            text("message", "", [0, 4], 8)] + list(speech_extra)},
        button("giftButton", at(GIFT_X, height - 8), [16, 16], "giftbtn.png",
               children=[{"kind": "sprite", "name": "icon", "frame": "gifticon.png", "position": [8, 8]}]),
        button("diceButton", at(DICE_X, cy), [36, 36],
               children=[{"kind": "sprite", "name": "base", "frame": "dicebase.png", "position": [18, 18]}]),
        {"kind": "sprite", "name": "dice", "frame": "dice/%s1.png" % colour, "position": at(DICE_X, cy),
         "scale": 0.8, "tag": 1},
    ]
