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
