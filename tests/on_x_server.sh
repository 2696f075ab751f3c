#!/bin/sh
# Runs a program on a real X server with a window manager: a virtual X server (xvfb-run) with
# openbox, the xcb platform. Exits 77 (skipped) when either is missing.
#   on_x_server.sh PROGRAM [ARGUMENTS...]
command -v xvfb-run >/dev/null 2>&1 || { echo "skipped: xvfb-run is not installed (scripts/setup installs it)"; exit 77; }
command -v openbox >/dev/null 2>&1 || { echo "skipped: openbox is not installed (scripts/setup installs it)"; exit 77; }
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  # The window manager takes a moment to manage the screen; the tests wait for their windows
  # to become active, so they do not depend on this being long enough, only on it starting.
  sleep 1
  QT_QPA_PLATFORM=xcb "$@"
  rc=$?
  kill $wm 2>/dev/null
  exit $rc' on_x_server "$@"
