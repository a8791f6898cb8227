#!/usr/bin/env python3
"""A game server of one answer for the gallery (scripts/screens.sh): it answers the join and the
user-record request as the host's scripted server does, but the user record carries a new app's
address, so the lobby shows the new-app popup. Listens on a free loopback port, written to the
file named by the first argument; runs until killed. Needs python3-websockets."""
import asyncio
import json
import sys

import websockets

USER_RECORD = {"id": "p-gallery", "name": "Guest", "coins": 2500, "potions": 5, "experiment": {"FL": 0},
               "newapp": "https://example.com/new-app"}


def envelope(route, payload_type, payload="{}"):
    return json.dumps({"RH": route, "PU": payload_type, "PY": payload}, separators=(",", ":"))


async def serve(socket, path=None):
    async for text in socket:
        try:
            message = json.loads(text)
        except ValueError:
            continue
        route, kind = message.get("RH"), message.get("PU")
        if route == "jo":
            await socket.send(envelope("JO", ""))
        elif route == "us" and kind == "ug":
            await socket.send(envelope("us", "UR", json.dumps(USER_RECORD)))


async def main(port_file):
    async with websockets.serve(serve, "127.0.0.1", 0) as server:
        port = server.sockets[0].getsockname()[1]
        with open(port_file, "w") as f:
            f.write(str(port))
        await asyncio.Future()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1]))
