#!/usr/bin/env bash
# Lays out a demonstration installation folder: the settings file of a
# closed-loop electronic machine without a card (demonstration state), the
# folders Control and Report, the results database, the demonstration's report
# templates, a control program and the registry file that names the folder. An
# existing settings file, database or program is kept, so what the operator
# changed or stored survives. BUILD_DIR is the build that holds the tools
# (KovraMakeDb, KovraMakeDemoTemplates, KovraMakeDemoProgram); without it
# what they make is left out.
set -euo pipefail
dir=${1:?usage: make-demo.sh DIR [BUILD_DIR]}
build=${2:-}
# Report/Output takes KovraTest's office reports, Temple/Output KovraReport's.
mkdir -p "$dir/Control" "$dir/Report/Output" "$dir/Temple/Output"
dir=$(cd "$dir" && pwd)
if [ ! -f "$dir/KovraTest.ini" ]; then
  # Rights management off (权限管理=0): the demonstration starts without a login.
  # The file is GBK, as every file of the installation folder.
  # The synthetic readings have no displacement to carry a tension test on
  # from the extensometer, so its automatic removal is off (是否自动切换引伸计=0):
  # the deformation then runs over the whole test, through the linear part,
  # yield, hardening and break.
  printf '[System]\r\nMachineType=0\r\nCardType=0\r\n权限管理=0\r\n[拉伸试验]\r\n是否自动切换引伸计=0\r\n' |
    iconv -f UTF-8 -t GBK > "$dir/KovraTest.ini"
fi
# KovraReport's office chart at a size whose title, axes and legend can be read
# (the program's own default is 200 x 100 points); added once, so a size set in
# KovraReport since then stays.
if ! grep -qi '^\[ComplexReport\]' "$dir/KovraTest.ini"; then
  printf '[ComplexReport]\r\nCurveWidth=425\r\nCurveHeight=255\r\n' >> "$dir/KovraTest.ini"
fi
printf '[Software\\KovraTest]\r\nDir=%s\r\n' "$dir" > "$dir/registry.ini"
# made FILE TOOL: makes FILE with the build's TOOL unless it is there already;
# prints the file, or why it is missing.
made() {
  if [ ! -f "$1" ]; then
    if [ -n "$build" ] && [ -x "$build/$2" ]; then
      "$build/$2" "$1" > /dev/null || exit 1
    else
      echo "not created (build $(basename "$2") and pass its build folder)"
      return
    fi
  fi
  echo "$1"
}
db_note=$(made "$dir/KovraTest.db" kovratest/KovraMakeDb)
# The report templates of the demonstration, made with the programs' own
# designer and office layer: a simple report for tension (registered under
# TENSION_Templates), the office templates Report/拉伸报告.xlsx and .docx (single
# reports) and Report/拉伸成批报告.xlsx and .docx (batch reports), and
# KovraReport's Temple/拉伸对比报告.xlsx and .docx.
templates_note="Report/拉伸报告.frf, .xlsx, .docx; Report/拉伸成批报告.xlsx, .docx; Temple/拉伸对比报告.xlsx, .docx"
if [ -n "$build" ] && [ -x "$build/kovratest/KovraMakeDemoTemplates" ] && [ -f "$dir/KovraTest.db" ]; then
  KOVRATEST_REGISTRY="$dir/registry.ini" "$build/kovratest/KovraMakeDemoTemplates" > /dev/null
else
  templates_note="not created (build KovraMakeDemoTemplates and pass its build folder)"
fi
# The control program of the demonstration machine, as KovraProgram saves one:
# a preload, a hold and the loading to break, ended by the stop record.
program_note=$(made "$dir/Control/演示程序.prg" kovraprogram/KovraMakeDemoProgram)
echo "demonstration folder: $dir"
echo "  settings file:  $dir/KovraTest.ini"
echo "  programs:       $program_note"
echo "  templates:      $dir/Report (office reports in Report/Output, KovraReport's in Temple/Output)"
echo "  results:        $db_note"
echo "  demo templates: $templates_note"
echo "  lookup file:    $dir/registry.ini (KOVRATEST_REGISTRY)"
