#!/usr/bin/env bash
# Runs a test program on a virtual display of its own (Xvfb through
# xvfb-run), with a fresh home, config and runtime folder made below the
# current folder (the suite's build folder) and removed afterwards, so that
# windows, desktop files and instance locks of a test never meet the
# user's own or another run's.
#   tests/xvfb-suite.sh <program> [arguments...]
set -u
base="$PWD/display-home.$$"
rm -rf "$base"
mkdir -p "$base/home" "$base/config" "$base/runtime" "$base/tmp"
chmod 700 "$base/runtime"
export HOME="$base/home" XDG_CONFIG_HOME="$base/config" XDG_RUNTIME_DIR="$base/runtime" TMPDIR="$base/tmp"
unset DISPLAY WAYLAND_DISPLAY
# No accessibility bridge: the display has no session bus, and the toolkit's
# bridge would start one by forking from a program whose other threads may
# hold the sanitizers' allocator lock; the child never gets to run the bus
# and the toolkit's start waits on it for ever.
export NO_AT_BRIDGE=1
# Parallel runs look for a free display from different numbers.
xvfb-run -a -n $((200 + $$ % 600)) -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
rc=$?
rm -rf "$base"
exit $rc
