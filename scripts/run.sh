#!/usr/bin/env bash
# Sets up, builds the release configuration and runs the desktop host.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
# JOBS caps the build and test parallelism (default: one per processor).
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target ludo_host
# With no options: the game from launch played by the autoplay, against the scripted game
# server, on the host's default 720 x 1280 phone: guest login, the lobby, a fast-Ludo match
# against bots to its end and back to the lobby, then a Snakes-and-Ladders match against the bot
# to its end and back to the lobby, where the run stops.
if [ "$#" -eq 0 ]; then
  set -- --autoplay --seconds 3600
fi
exec ./build/release/host/ludo_host "$@"
