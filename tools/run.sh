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
# A wide screen, and the window stretched across it, so the side play list has room.
xvfb-run -a -s "-screen 0 1920x1080x24" sh -c "
  '$program' & pid=\$!
  sleep 4
  window=\$(xdotool search --name 'Current Playbook File' | head -n 1)
  if [ -n \"\$window\" ]; then
    echo \"Window: \$(xdotool getwindowname \$window)\"
    xdotool windowsize \$window 1900 1000
    sleep 2
  fi
  import -window root '$shot'
  kill \$pid 2>/dev/null || true
  wait \$pid 2>/dev/null || true
"
echo "No display: ran on Xvfb; screenshot saved to $shot"
