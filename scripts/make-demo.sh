#!/usr/bin/env bash
# Lays out a demonstration installation folder: the settings file of a
# closed-loop electronic machine without a card (demonstration state), the
# folders Control and Report, and the registry file that names the folder.
# An existing settings file is kept, so what the operator changed survives.
set -euo pipefail
dir=${1:?usage: make-demo.sh DIR}
mkdir -p "$dir/Control" "$dir/Report"
dir=$(cd "$dir" && pwd)
if [ ! -f "$dir/KovraTest.ini" ]; then
  printf '[System]\r\nMachineType=0\r\nCardType=0\r\n' > "$dir/KovraTest.ini"
fi
printf '[Software\\KovraTest]\r\nDir=%s\r\n' "$dir" > "$dir/registry.ini"
echo "demonstration folder: $dir"
echo "  settings file:  $dir/KovraTest.ini"
echo "  programs:       $dir/Control"
echo "  templates:      $dir/Report"
echo "  lookup file:    $dir/registry.ini (KOVRATEST_REGISTRY)"
