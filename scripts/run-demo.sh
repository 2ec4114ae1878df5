#!/usr/bin/env bash
# Lays out the demonstration folder and starts the most complete program on it.
# The installation-folder lookup is pointed at the demonstration folder through
# KOVRATEST_REGISTRY, so the user's own lookup file is never touched.
set -euo pipefail
build=${1:?usage: run-demo.sh BUILD_DIR DEMO_DIR}
demo=${2:?usage: run-demo.sh BUILD_DIR DEMO_DIR}
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/make-demo.sh" "$demo" "$build"
export KOVRATEST_REGISTRY="$(cd "$demo" && pwd)/registry.ini"
# Every built program is copied into the installation folder, as on a machine
# (KovraTest starts KovraProgram and KovraReport from there); the most complete
# one is started.
first=""
for prog in kovratest/KovraTest kovraprogram/KovraProgram kovradebug/KovraDebug kovrareport/KovraReport; do
  if [ -x "$build/$prog" ]; then
    cp "$build/$prog" "$demo/$(basename "$prog")"
    [ -n "$first" ] || first=$(basename "$prog")
  fi
done
if [ -z "$first" ]; then
  echo "No program is built yet: the demonstration folder above is laid out and ready."
  exit 0
fi
echo "starting $first"
exec "$demo/$first"
