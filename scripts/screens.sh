#!/usr/bin/env bash
# The gallery: drives the desktop host through scripts of its own and writes a picture of every
# page and popup it reaches into build/screens/ (NAME.png, the run's log in logs/NAME.log), with
# an index.html that shows them side by side.
#
#   ./scripts/screens.sh             # every screen, at the host's default frame
#   FRAME=360x640 ./scripts/screens.sh
#   ./scripts/screens.sh --docs      # also the README's few, small, into docs/screens/
#
# HOST (default build/debug/host/ludo_host, built by ./scripts/test.sh or cmake) and OUT
# (default build/screens), SEED (default 1) and FRAME may be set. Every run is on the virtual clock
# with the same seed, so runs repeat exactly.
set -uo pipefail

cd "$(dirname "$0")/.."
ROOT=$PWD
HOST=${HOST:-build/debug/host/ludo_host}
OUT=${OUT:-build/screens}
FRAME=${FRAME:-}
# The same seed for every run: a run repeats exactly, so the second pass of the lobby road sees
# what the first one timed.
SEED=${SEED:-1}
DOCS=0
[ "${1:-}" = "--docs" ] && DOCS=1
# Pillow is needed for the README's small copies only (python3-pil).
PYTHON=${PYTHON:-python3}
[ -x /usr/bin/python3 ] && PYTHON=${PYTHON_PIL:-/usr/bin/python3}

if [ ! -x "$HOST" ]; then
  echo "screens: no host at $HOST (build it: cmake --build --preset debug)" >&2
  exit 2
fi
# The sanitizer build reports the JVM's own allocations as leaks; the tests suppress the same.
export LSAN_OPTIONS="suppressions=$ROOT/tests/engine/jni/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

rm -rf "$OUT"
mkdir -p "$OUT/logs" "$OUT/runs"
FRAME_ARGS=()
[ -n "$FRAME" ] && FRAME_ARGS=(--frame-size "$FRAME")

SHOTS=()      # name|caption, in the gallery's order
MISSING=0

# run RUN [host options and --event lines...]: one host run in a fresh folder of its own; every
# screenshot it takes lands in $OUT.
run() {
  local name=$1
  shift
  local folder="$OUT/runs/$name"
  mkdir -p "$folder"
  "$HOST" "${FRAME_ARGS[@]}" --seed "$SEED" --writable "$folder" "$@" >"$OUT/logs/$name.log" 2>&1
  local status=$?
  if [ $status -ne 0 ]; then
    echo "screens: run \"$name\" ended with status $status (see $OUT/logs/$name.log)" >&2
  fi
  for png in "$folder"/*.png; do
    [ -e "$png" ] && mv "$png" "$OUT/"
  done
}

# shot NAME CAPTION: a picture the gallery shows (taken by a run as NAME.png).
shot() { SHOTS+=("$1|$2"); }

# The game time of the first log line matching a pattern (an extended regex), after a skip.
time_of() {
  local log=$1 pattern=$2 skip=${3:-0}
  grep -E "$pattern" "$log" | sed -n "$((skip + 1))p" | sed -E 's/^\[ *([0-9.]+)\].*/\1/'
}

add() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }

echo "screens: writing $OUT/"

# --- launch and the lobby's own popups (the guest button is tapped at 1 s)
GUEST=(--event "at 1 tapnode playGuestBtn")
run start --seconds 3.5 --event "at 0.2 screenshot splash.png" --event "at 0.9 screenshot loading.png" \
  "${GUEST[@]}" --event "at 3 screenshot lobby.png"
shot splash "Splash"
shot loading "Loading, the login panel"
shot lobby "Lobby"

lobby_popup() {  # NAME CAPTION BUTTON [more events...]
  local name=$1 caption=$2 button=$3
  shift 3
  run "$name" --seconds 6 "${GUEST[@]}" --event "at 2.5 tapnode $button" "$@" \
    --event "at 5 screenshot $name.png"
  shot "$name" "$caption"
}
lobby_popup rooms "Room selection (fast Ludo)" fastLudoBtn
lobby_popup private-create "Private table: create" createPrivateTable
lobby_popup private-join "Private table: join" joinPrivateTable
lobby_popup offline-start "Offline start" playOfflineBtn
lobby_popup settings "Settings" settingsBtn
lobby_popup watch-ad "Watch an ad" adWatchBtn
run name-edit --seconds 7 "${GUEST[@]}" --event "at 2.5 tapnode settingsBtn" \
  --event "at 4 tapnode editNameBtn" --event "at 6 screenshot name-edit.png"
shot name-edit "Name edit (from the settings)"
# A first match left within a minute brings the feedback popup on the way back to the lobby.
run feedback --seconds 12 "${GUEST[@]}" --event "at 2.5 tapnode fastLudoBtn" --event "at 3.5 tapnode room1" \
  --event "at 8 back" --event "at 9 tapnode gpBtnLeft" --event "at 11 screenshot feedback.png"
shot feedback "Feedback (a first match left early)"

# --- the new-app popup: a game server whose user record carries a new app's address
if "$PYTHON" -c "import websockets" 2>/dev/null; then
  PORT_FILE="$OUT/runs/newapp-port"
  "$PYTHON" "$ROOT/scripts/screens_server.py" "$PORT_FILE" >"$OUT/logs/newapp-server.log" 2>&1 &
  SERVER=$!
  for _ in $(seq 50); do [ -s "$PORT_FILE" ] && break; sleep 0.1; done
  if [ -s "$PORT_FILE" ]; then
    run new-app --seconds 5 --server "ws://127.0.0.1:$(cat "$PORT_FILE")/ws" "${GUEST[@]}" \
      --event "at 4 screenshot new-app.png"
    shot new-app "New app"
  else
    echo "screens: the new-app server did not start (see $OUT/logs/newapp-server.log)" >&2
  fi
  kill "$SERVER" 2>/dev/null
  wait "$SERVER" 2>/dev/null
else
  echo "screens: no python3-websockets: no new-app picture" >&2
fi

# --- the matches. The lobby road (fast Ludo, then Snakes and Ladders) is run once to learn when
# its pages and results show, then again with the screenshots at those times.
run road-times --autoplay --seconds 3600
ROAD="$OUT/logs/road-times.log"
LUDO_RESULT=$(time_of "$ROAD" 'result: rank 1' 0)
SS_PAGE=$(time_of "$ROAD" 'page: shown "saanpSeedhiPage"' 0)
SS_RESULT=$(time_of "$ROAD" 'result: rank 1' 1)
if [ -n "$LUDO_RESULT" ] && [ -n "$SS_PAGE" ] && [ -n "$SS_RESULT" ]; then
  run road --autoplay --seconds "$(add "$SS_RESULT" 1.5)" \
    --event "at 20 screenshot ludo-early.png" \
    --event "at $(add "$LUDO_RESULT" -15) screenshot ludo-late.png" \
    --event "at $(add "$LUDO_RESULT" 1.2) screenshot ludo-result.png" \
    --event "at $(add "$SS_PAGE" 60) screenshot snakes-ladders.png" \
    --event "at $(add "$SS_RESULT" 1.2) screenshot snakes-ladders-result.png"
else
  echo "screens: the lobby road did not reach both results (see $ROAD)" >&2
fi
shot ludo-early "Fast Ludo against a bot, early"
shot ludo-late "Fast Ludo, late"
shot ludo-result "Fast Ludo: the result"
shot snakes-ladders "Snakes and Ladders"
shot snakes-ladders-result "Snakes and Ladders: the result"
run four-seats --match bots --autoplay --seconds 40 --event "at 35 screenshot ludo-four.png"
shot ludo-four "Ludo for four against bots"
run pass-and-play --match passplay --players 4 --autoplay --seconds 40 \
  --event "at 35 screenshot pass-and-play.png"
shot pass-and-play "Pass and play, four on one device"

# --- the index
FRAME_TEXT=${FRAME:-"the host default"}
{
  echo '<!doctype html><html><head><meta charset="utf-8"><title>Screens</title><style>'
  echo 'body{font-family:sans-serif;background:#222;color:#eee;margin:16px}'
  echo '.grid{display:flex;flex-wrap:wrap;gap:16px}figure{margin:0;width:300px}'
  echo 'img{width:300px;border:1px solid #555;background:#000}figcaption{font-size:13px;margin-top:4px}'
  echo '.missing{width:300px;height:533px;border:1px dashed #a55;display:flex;align-items:center;justify-content:center}'
  echo '</style></head><body>'
  echo "<h1>Screens</h1><p>Frame $FRAME_TEXT; written by scripts/screens.sh.</p><div class=\"grid\">"
  for entry in "${SHOTS[@]}"; do
    name=${entry%%|*}
    caption=${entry#*|}
    if [ -e "$OUT/$name.png" ]; then
      echo "<figure><a href=\"$name.png\"><img src=\"$name.png\" alt=\"$caption\"></a><figcaption>$caption</figcaption></figure>"
    else
      echo "<figure><div class=\"missing\">not reached</div><figcaption>$caption (see logs/)</figcaption></figure>"
      echo "screens: no picture of \"$name\"" >&2
      MISSING=$((MISSING + 1))
    fi
  done
  echo '</div></body></html>'
} >"$OUT/index.html"
rm -rf "$OUT/runs"

# --- the README's few, 180 wide
if [ $DOCS -eq 1 ]; then
  mkdir -p docs/screens
  "$PYTHON" - "$OUT" docs/screens lobby rooms ludo-late ludo-result snakes-ladders settings <<'EOF' || MISSING=$((MISSING + 1))
import os, sys
from PIL import Image
out, docs, names = sys.argv[1], sys.argv[2], sys.argv[3:]
for name in names:
    source = os.path.join(out, name + ".png")
    if not os.path.exists(source):
        continue
    picture = Image.open(source).convert("RGB")
    width = 180
    small = picture.resize((width, round(picture.height * width / picture.width)), Image.LANCZOS)
    small.quantize(colors=128, dither=Image.Dither.NONE).save(os.path.join(docs, name + ".png"), optimize=True)
EOF
  echo "screens: docs/screens/ written"
fi

echo "screens: ${#SHOTS[@]} screens, $MISSING missing; open $OUT/index.html"
[ $MISSING -eq 0 ]
