# zr_add_test(<name> SOURCES <files...> LIBS <targets...> LABELS <labels...>)
# One GoogleTest executable per library target; every case is listed in CTest.
function(zr_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zr_test_main GTest::gtest)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  # The environment of the tests is set by their main (zr_test_main), so a test behaves the
  # same under ctest and by hand.
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${ARG_LABELS}"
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
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS ui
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
