#!/usr/bin/env bash
# Runs the game on the demo world, served from this machine:
#   1. installs the missing Debian packages (scripts/install-deps.sh);
#   2. builds what is missing in the optimised build (build/): Game, the
#      folder builder `demo` and the demo gate `demogate`;
#   3. starts the demo gate on a free loopback port (its log:
#      <user folder>/demogate.log);
#   4. lays out the demo game folder (build/demo-game) from demo/, with the
#      gate's port in its server list and Game linked in;
#   5. starts Game on it and, when Game ends, stops the gate.
# Game writes its files (log, settings, crash records) below GAME_USER_DIR,
# build/demo-user unless it is set. A scripted run (GAME_INPUT_SCRIPT) without
# GAME_USER_DIR starts from an empty build/demo-user-script each time: the
# script plays a first start, and what an earlier run left (the windows'
# remembered places among it) would stand in its way.
#
# It needs a display (DISPLAY or WAYLAND_DISPLAY). The headless form plays a
# script of input instead and saves its screenshots:
#   GAME_INPUT_SCRIPT=demo/play.script GAME_SHOT_DIR=<folder> scripts/run-demo.sh --seconds N
# --seconds N ends Game after N seconds (SIGTERM) if it has not ended.
# DEMO_GATE names another gate program with the demo gate's command line;
# DEMO_BUILD_DIR another build folder (build by default).
#
# One demo runs at a time per build folder: a second run while the first
# plays says so and exits with status 1 (the lock <build>/demo.lock is held
# by the run, its gate and its Game). The folder is laid out again only
# when demo/, the folder builder or Game changed (its stamp).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

SECONDS_LIMIT=""
while [ $# -gt 0 ]; do
  case "$1" in
  --seconds)
    [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || {
      echo "run-demo: --seconds needs a whole number" >&2
      exit 2
    }
    SECONDS_LIMIT=$2
    shift 2
    ;;
  *)
    echo "usage: scripts/run-demo.sh [--seconds N]" >&2
    exit 2
    ;;
  esac
done

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${GAME_INPUT_SCRIPT:-}" ]; then
  echo "run-demo: no display (DISPLAY and WAYLAND_DISPLAY are empty); run it on a desktop, or headless with GAME_INPUT_SCRIPT and GAME_SHOT_DIR set" >&2
  exit 1
fi
if [ -n "${GAME_INPUT_SCRIPT:-}" ]; then
  # Paths given relative to the clone stay valid for Game, which runs from
  # its own folder.
  GAME_INPUT_SCRIPT=$(realpath "$GAME_INPUT_SCRIPT")
  export GAME_INPUT_SCRIPT
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # No screen and, on such a machine, most likely no sound card either.
    export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
    export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
    # A display larger than the offscreen one, so the script's 1280 x 720
    # window fits.
    export GAME_OFFSCREEN_SCREEN=${GAME_OFFSCREEN_SCREEN:-1920x1080}
  fi
fi
if [ -n "${GAME_SHOT_DIR:-}" ]; then
  mkdir -p "$GAME_SHOT_DIR"
  GAME_SHOT_DIR=$(realpath "$GAME_SHOT_DIR")
  export GAME_SHOT_DIR
fi
# The optimised build, configured as the test command configures it.
BUILD=${DEMO_BUILD_DIR:-$ROOT/build}
mkdir -p "$BUILD"
BUILD=$(realpath "$BUILD")
exec 9> "$BUILD/demo.lock"
if ! flock -n 9; then
  echo "run-demo: a demo is already running on $BUILD (its lock $BUILD/demo.lock); end it first" >&2
  exit 1
fi

if [ -z "${GAME_USER_DIR:-}" ] && [ -n "${GAME_INPUT_SCRIPT:-}" ]; then
  GAME_USER_DIR=$BUILD/demo-user-script
  rm -rf "$GAME_USER_DIR"
fi
export GAME_USER_DIR=${GAME_USER_DIR:-$BUILD/demo-user}
mkdir -p "$GAME_USER_DIR"
GAME_USER_DIR=$(realpath "$GAME_USER_DIR")

bash scripts/install-deps.sh

GATE=${DEMO_GATE:-$BUILD/tools/demogate/demogate}
targets=(Game demo)
[ -n "${DEMO_GATE:-}" ] || targets+=(demogate)
if [ ! -f "$BUILD/build.ninja" ]; then
  echo "run-demo: configuring $BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAME_DEBUG_INFO=-g0 \
    -DGAME_BUILD_TESTS=OFF > "$BUILD.configure.log" 2>&1 || {
    cat "$BUILD.configure.log"
    exit 1
  }
fi
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

# The gate first: its port goes into the folder's server list. It prints
# "demogate listening on 127.0.0.1:<port>" first.
GATE_OUT=$GAME_USER_DIR/demogate.out
: > "$GATE_OUT"
"$GATE" --world "$ROOT/demo" --port 0 --log "$GAME_USER_DIR/demogate.log" > "$GATE_OUT" 2>&1 &
GATE_PID=$!
stop_gate() {
  if kill -0 "$GATE_PID" 2> /dev/null; then
    kill -TERM "$GATE_PID" 2> /dev/null || true
    wait "$GATE_PID" 2> /dev/null || true
  fi
}
trap stop_gate EXIT
PORT=""
for _ in $(seq 1 300); do
  PORT=$(sed -n '1s/^demogate listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$GATE_OUT")
  [ -n "$PORT" ] && break
  kill -0 "$GATE_PID" 2> /dev/null || break
  sleep 0.1
done
if [ -z "$PORT" ]; then
  echo "run-demo: the demo gate did not start:" >&2
  cat "$GATE_OUT" >&2
  exit 1
fi
echo "run-demo: demo gate on 127.0.0.1:$PORT (log $GAME_USER_DIR/demogate.log)"

FOLDER=$BUILD/demo-game
"$BUILD/tools/demo/demo" "$FOLDER" --world "$ROOT/demo" --port "$PORT" --game "$BUILD/Game/Game"

echo "run-demo: starting $FOLDER/Game (account demo, password demo; files in $GAME_USER_DIR)"
status=0
if [ -n "$SECONDS_LIMIT" ]; then
  timeout --signal=TERM --kill-after=20 "$SECONDS_LIMIT" "$FOLDER/Game" || status=$?
  # Ended by the limit: that is the run asked for.
  [ "$status" -eq 124 ] && status=0
else
  "$FOLDER/Game" || status=$?
fi
exit "$status"
