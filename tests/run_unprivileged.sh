#!/bin/sh
# Runs a test program as an unprivileged user with one group besides its own, so that
# the permission checks take the branches an ordinary user takes. Run by root only:
# any other user's test run already takes them (exit 77: skipped).
if [ "$(id -u)" != 0 ]; then
  echo "not root: the test run itself is unprivileged"
  exit 77
fi
# Scratch folders go where that user may write.
exec setpriv --reuid=nobody --regid=nogroup --groups=100 -- env TMPDIR=/tmp "$@"
