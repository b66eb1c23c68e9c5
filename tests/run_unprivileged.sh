#!/bin/sh
# Runs test functions of a test program as an unprivileged user, so that permissions bind (CI
# runs as root, for whom a read-only file is still writable). Without root it just runs them.
# Usage: run_unprivileged.sh TEST_PROGRAM FUNCTION...
set -eu
program="$1"
shift
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
    exec "$program" "$@"
fi
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
cp "$program" "$copy/"
chmod 755 "$copy" "$copy/$(basename "$program")"
cd "$copy"
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$copy" "$copy/$(basename "$program")" "$@"
