#!/bin/sh
# Runs a test program as an unprivileged user with one group besides its own, so that
# the permission checks take the branches an ordinary user takes. Run by root only:
# any other user's test run already takes them (exit 77: skipped).
if [ "$(id -u)" != 0 ]; then
  echo "not root: the test run itself is unprivileged"
  exit 77
fi
# A checkout under a folder that user may not enter (root's home, say) cannot be run.
if ! setpriv --reuid=nobody --regid=nogroup --groups=100 -- test -x "$1"; then
  echo "nobody cannot run $1: the folders above it are closed to other users"
  exit 77
fi
# Scratch folders go where that user may write.
exec setpriv --reuid=nobody --regid=nogroup --groups=100 -- env TMPDIR=/tmp "$@"
