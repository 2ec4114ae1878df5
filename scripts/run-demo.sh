#!/usr/bin/env bash
# Lays out the demonstration folder and starts the most complete program on it.
# The installation-folder lookup is pointed at the demonstration folder through
# KOVRATEST_REGISTRY, so the user's own lookup file is never touched.
set -euo pipefail
build=${1:?usage: run-demo.sh BUILD_DIR DEMO_DIR}
demo=${2:?usage: run-demo.sh BUILD_DIR DEMO_DIR}
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/make-demo.sh" "$demo"
export KOVRATEST_REGISTRY="$(cd "$demo" && pwd)/registry.ini"
# Every built program goes into the installation folder, as on a machine; the
# first of this list that is built, the most complete, is started.
start=
for prog in kovratest/KovraTest kovraprogram/KovraProgram kovradebug/KovraDebug kovrareport/KovraReport; do
  if [ -x "$build/$prog" ]; then
    name=$(basename "$prog")
    cp "$build/$prog" "$demo/$name"
    [ -n "$start" ] || start=$name
  fi
done
if [ -z "$start" ]; then
  echo "No program is built yet: the demonstration folder above is laid out and ready."
  exit 0
fi
echo "starting $start"
exec "$demo/$start"
