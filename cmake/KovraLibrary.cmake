# The headers nearly every file of a target includes, parsed once per target.
set(KOVRA_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <vector>
    <QString> <QStringList> <QByteArray> <QDir> <QFile> <QFileInfo> <QDateTime> <QTimer>
    <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QToolButton>
    <QComboBox> <QCheckBox> <QGroupBox> <QTabWidget> <QPainter> <QImage>)

# kovra_precompile(target [headers...]): precompiles the shared headers (and any
# named) for target, unless precompiled headers are switched off.
function(kovra_precompile target)
  if(KOVRA_PCH)
    target_precompile_headers(${target} PRIVATE ${KOVRA_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# kovra_batch(target): compiles the target's sources in batches of a few files
# each (the tests: their files share most of what they parse).
# Names at file scope must then differ between the files of the target.
function(kovra_batch target)
  if(KOVRA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A test fixture in a file's anonymous namespace is fine inside a batch.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# kovra_library(name [DEPS ...]): a static library of every source file in the
# calling folder (and its subfolders). New files join the target on the next
# build without touching this file.
function(kovra_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  kovra_precompile(${name})
endfunction()
