#!/bin/sh
# Runs a command on a virtual X screen of the size given, with openbox
# managing its windows as a desktop's window manager would: full screen is
# something a program asks of the window manager.
# Usage: with_openbox.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]
set -e
size=$1
shift
exec xvfb-run -a -s "-screen 0 ${size}x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  sleep 1  # the test waits for the window to take the screen, however long that is
  status=0
  "$@" || status=$?
  kill $manager 2>/dev/null || true
  exit $status' with_openbox "$@"
