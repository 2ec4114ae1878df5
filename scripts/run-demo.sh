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
for prog in kovratest/KovraTest kovraprogram/KovraProgram kovradebug/KovraDebug kovrareport/KovraReport; do
  if [ -x "$build/$prog" ]; then
    name=$(basename "$prog")
    # The programs are started from the installation folder, as on a machine.
    cp "$build/$prog" "$demo/$name"
    echo "starting $name"
    exec "$demo/$name"
  fi
done
echo "No program is built yet: the demonstration folder above is laid out and ready."
