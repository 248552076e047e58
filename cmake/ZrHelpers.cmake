# Precompiled headers (ZR_PCH). Each set is compiled once, by the target named beside it, and
# the other targets of the same compile flags reuse it: the headers most files include, so
# that no object parses them again.
#   zr_platform: the standard library (platform, data, library)
#   zr_export: the standard library and the data layer (export, creation, selection, app,
#     the tools)
#   zr_library_forms: the standard library and Qt Widgets (the forms libraries)
#   zr_test_main: the standard library and GoogleTest (every GoogleTest program, testsupport)
set(ZR_PCH_STD <algorithm> <array> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <stdexcept> <string> <string_view> <utility> <vector>)
set(ZR_PCH_DATA ${ZR_PCH_STD} "${PROJECT_SOURCE_DIR}/src/data/data_module.h"
    "${PROJECT_SOURCE_DIR}/src/data/fb_statement.h" "${PROJECT_SOURCE_DIR}/src/data/fb_transaction.h"
    "${PROJECT_SOURCE_DIR}/src/platform/ui_port.h")
set(ZR_PCH_QT ${ZR_PCH_STD} <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QKeyEvent>
    <QLabel> <QLineEdit> <QPushButton> <QTimer> <QVBoxLayout>)
set(ZR_PCH_TEST ${ZR_PCH_STD} <fstream> <sstream> <gtest/gtest.h>)

# zr_precompile(<target> HEADERS <headers...>) compiles the set for <target>;
# zr_precompile(<target> REUSE_FROM <other>) uses <other>'s set.
function(zr_precompile target)
  if(NOT ZR_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "REUSE_FROM" "HEADERS" ${ARGN})
  if(ARG_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
  endif()
endfunction()

# Test code is compiled for a quick build and for the debugger (-Og, full debug information);
# the code under test keeps the build type's optimisation.
function(zr_test_code target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
endfunction()

# zr_add_test(<name> SOURCES <files...> LIBS <targets...> LABELS <labels...> [COST <seconds>])
# A GoogleTest program; every case is listed in CTest. COST, the usual time of one case, lets
# ctest start the long cases first on a clean build (later runs use the times it measured).
function(zr_add_test name)
  cmake_parse_arguments(ARG "" "COST" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zr_test_main GTest::gtest)
  zr_test_code(${name})
  # Qt's targets compile their users with -fPIC, which the shared set is not made with: a test
  # program that links Qt itself parses its headers without it.
  list(FILTER ARG_LIBS INCLUDE REGEX "^Qt6::")
  if(NOT ARG_LIBS)
    zr_precompile(${name} REUSE_FROM zr_test_main)
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  # The environment of the tests is set by their main (zr_test_main), so a test behaves the
  # same under ctest and by hand.
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABELS}" COST ${ARG_COST}
    DISCOVERY_TIMEOUT 60)
endfunction()

# zr_add_qt_test(<name> SOURCES <files...> LIBS <targets...>)
# A QtTest smoke test of real widgets on the offscreen platform; screenshots go to
# ${CMAKE_BINARY_DIR}/artifacts.
function(zr_add_qt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  zr_test_code(${name})
  add_test(NAME ${name} COMMAND ${name})
  # One long case each: started early.
  set_tests_properties(${name} PROPERTIES LABELS ui COST 20
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Tokyo;ZR_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts;QT_QPA_FONTDIR=/usr/share/fonts")
endfunction()

# zr_use_sanitizers(): the sanitizers of ZR_SANITIZE for every target of the calling folder and
# below. Not called for schema/udr: the engine loads that module into processes built without
# them.
macro(zr_use_sanitizers)
  if(ZR_SANITIZE)
    add_compile_options(-fsanitize=${ZR_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ZR_SANITIZE})
  endif()
endmacro()
