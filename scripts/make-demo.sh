#!/usr/bin/env bash
# Lays out a demonstration installation folder: the settings file of a
# closed-loop electronic machine without a card (demonstration state), the
# folders Control and Report, the results database and the registry file that
# names the folder. An existing settings file or database is kept, so what the
# operator changed or stored survives. BUILD_DIR is the build that holds the
# database tool (KovraMakeDb); without it the database is left out.
set -euo pipefail
dir=${1:?usage: make-demo.sh DIR [BUILD_DIR]}
build=${2:-}
mkdir -p "$dir/Control" "$dir/Report" "$dir/Temple/Output"
dir=$(cd "$dir" && pwd)
if [ ! -f "$dir/KovraTest.ini" ]; then
  # Rights management off (权限管理=0): the demonstration starts without a login.
  # The file is GBK, as every file of the installation folder.
  printf '[System]\r\nMachineType=0\r\nCardType=0\r\n权限管理=0\r\n' | iconv -f UTF-8 -t GBK > "$dir/KovraTest.ini"
fi
printf '[Software\\KovraTest]\r\nDir=%s\r\n' "$dir" > "$dir/registry.ini"
db_note="$dir/KovraTest.db"
if [ ! -f "$dir/KovraTest.db" ]; then
  if [ -n "$build" ] && [ -x "$build/kovratest/KovraMakeDb" ]; then
    "$build/kovratest/KovraMakeDb" "$dir/KovraTest.db" > /dev/null
  else
    db_note="not created (build KovraMakeDb and pass its build folder)"
  fi
fi
echo "demonstration folder: $dir"
echo "  settings file:  $dir/KovraTest.ini"
echo "  programs:       $dir/Control"
echo "  templates:      $dir/Report"
echo "  results:        $db_note"
echo "  lookup file:    $dir/registry.ini (KOVRATEST_REGISTRY)"
