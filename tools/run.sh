#!/bin/sh
# Runs the program in a working folder outside the source tree.
# The folder is filled from the samples on first run and kept afterwards.
# Without a display the program runs on Xvfb and a screenshot is saved.
set -e
program=$(realpath "$1")
samples=$(realpath "$2")
workdir=$3
if [ ! -d "$workdir" ]; then
  mkdir -p "$workdir"
  cp -r "$samples"/. "$workdir"/
  echo "Working folder created: $workdir"
fi
cd "$workdir"
if [ -n "$DISPLAY" ]; then
  exec "$program"
fi
shot="$workdir/velkaro-screenshot.png"
xvfb-run -a -s "-screen 0 1400x1000x24" sh -c "
  '$program' & pid=\$!
  sleep 4
  import -window root '$shot'
  kill \$pid 2>/dev/null || true
  wait \$pid 2>/dev/null || true
"
echo "No display: ran on Xvfb; screenshot saved to $shot"
