"""A game-server peer on another WebSocket implementation (Debian's python3-websockets), for the
interop test: prints its port, then for one client checks the join, answers it, sends a heartbeat
in two fragments and a ping, checks the answer, and closes. Each check prints one line."""
import asyncio
import json
import sys

import websockets


def envelope(route, payload_type, payload="{}"):
    return json.dumps({"RH": route, "PU": payload_type, "PY": payload})


async def session(ws, path=None):
    join = json.loads(await ws.recv())
    payload = json.loads(join["PY"])
    print("join", join["RH"], join["PU"] == "", sorted(payload.keys()) == ["DD", "UI", "cv", "os"], flush=True)
    await ws.send(envelope("JO", ""))
    text = envelope("hb", "")
    await ws.send([text[:10], text[10:]])  # one message in two fragments
    pong = await ws.ping()
    await asyncio.wait_for(pong, 10)
    print("pong", flush=True)
    answer = await asyncio.wait_for(ws.recv(), 10)
    while json.loads(answer)["RH"] != "ha":  # the join answer's user-record request comes first
        answer = await asyncio.wait_for(ws.recv(), 10)
    print("answer", answer == '{\n    "RH": "ha",\n    "PU": "",\n    "PY": "{}"\n}', flush=True)
    await ws.close(1000)
    stop.set_result(True)


async def main():
    global stop
    stop = asyncio.get_running_loop().create_future()
    async with websockets.serve(session, "127.0.0.1", 0) as server:
        print("port", server.sockets[0].getsockname()[1], flush=True)
        await asyncio.wait_for(stop, 30)
        await asyncio.sleep(0.2)


asyncio.run(main())
