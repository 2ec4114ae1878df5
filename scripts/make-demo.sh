#!/usr/bin/env bash
# Lays out a demonstration installation folder: the settings file of a
# closed-loop electronic machine without a card (demonstration state), the
# folders Control and Report, the results database and the registry file that
# names the folder.
# An existing settings file is kept, so what the operator changed survives.
set -euo pipefail
dir=${1:?usage: make-demo.sh DIR}
mkdir -p "$dir/Control" "$dir/Report"
dir=$(cd "$dir" && pwd)
if [ ! -f "$dir/KovraTest.ini" ]; then
  # Rights management off (权限管理=0): the demonstration starts without a login.
  # The file is GBK, as every file of the installation folder.
  printf '[System]\r\nMachineType=0\r\nCardType=0\r\n权限管理=0\r\n' | iconv -f UTF-8 -t GBK > "$dir/KovraTest.ini"
fi
# The results database; an empty file is an empty SQLite database.
if [ ! -f "$dir/KovraTest.db" ]; then
  : > "$dir/KovraTest.db"
fi
printf '[Software\\KovraTest]\r\nDir=%s\r\n' "$dir" > "$dir/registry.ini"
echo "demonstration folder: $dir"
echo "  settings file:  $dir/KovraTest.ini"
echo "  programs:       $dir/Control"
echo "  templates:      $dir/Report"
echo "  database:       $dir/KovraTest.db"
echo "  lookup file:    $dir/registry.ini (KOVRATEST_REGISTRY)"
