# Helpers that every test folder uses.
#
#   calc_add_test(NAME <target> LABEL <label> SOURCES ... [LIBS ...] [GL]
#                 [OWN_GMP] [SCALE_FACTORS <factor>...] [PROPERTIES <name> <value>...])
#     A GoogleTest executable whose cases are registered with CTest under the
#     given label. Widget tests run with the offscreen platform; GL tests
#     (option GL) need an X display with Mesa, which the test script provides
#     through xvfb-run. They share that one display, where windows of tests
#     running side by side would lie over each other in a screen capture, so
#     GL tests take the display in turn. With SCALE_FACTORS the cases are
#     registered once per screen scale, as scale<factor>.<case>, and run with
#     the argument --scale-factor=<factor>, which the test's own main sets as
#     QT_SCALE_FACTOR before the application object is made. In a SANITIZE
#     build the listing and every run get the leak suppressions of
#     tests/lsan.supp; GL tests run there without the leak check, the
#     others without the X display. Every test runs with
#     LIBRARY_MEMORY_STRICT set, so that an allocation of GMP or FLINT
#     outside a library_memory run ends it (engine/library_memory.h), but
#     for those that use GMP, MPFR or FLINT themselves (OWN_GMP), as a
#     reference to compare with. PROPERTIES are further CTest properties
#     of every case, such as the PROCESSORS that a case keeps busy, so that
#     ctest -j does not run more of them side by side than the machine
#     holds; they may replace the TIMEOUT of 600 s.
#
#   calc_add_widget_tests(LABEL <label> LIBS ... [EXCEPT <file>...])
#     One calc_add_test executable per *_test.cpp file of the calling folder,
#     named <label>_<file name>, with the shared widget test entry (which
#     makes the QApplication) and QtTest. Adding a test file needs no edit.
#     The files named in EXCEPT are left to the folder to add itself (with
#     PROPERTIES of their own).
#
#   calc_add_fuzzer(NAME <target> SOURCES ... [LIBS ...] [CORPUS <dir>])
#     A libFuzzer target, built only when FUZZ is on. The test script runs
#     each one for a bounded time over a copy of its seed corpus.
include(GoogleTest)

function(calc_add_test)
  cmake_parse_arguments(T "GL;OWN_GMP" "NAME;LABEL" "SOURCES;LIBS;SCALE_FACTORS;PROPERTIES" ${ARGN})
  if(NOT BUILD_TESTING OR FUZZ)
    return()
  endif()
  find_package(GTest REQUIRED)
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The fonts the test entries pin (tests/test_fonts.h).
  target_compile_definitions(${T_NAME} PRIVATE
    TEST_FONTS_CONF="${CMAKE_SOURCE_DIR}/tests/fonts/fonts.conf")
  if(T_GL)
    set(env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1)
    set(lock "x_display")
  else()
    set(env QT_QPA_PLATFORM=offscreen)
    set(lock "")
  endif()
  # The leaks of the libraries the tests load (Qt's offscreen plugin,
  # fontconfig, libdbus) are no failure: with the suppressions in the
  # environment of the listing run as of every test run, a sanitized
  # suite is listed and run by a plain ctest.
  if(NOT T_OWN_GMP)
    list(APPEND env LIBRARY_MEMORY_STRICT=1)
  endif()
  set(unset "")
  if(SANITIZE)
    list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
    # Mesa's driver, loaded for an OpenGL surface under an X display, is
    # unloaded as the process ends, before the leak check: the blocks of a
    # context that Qt never frees are then reported with no frame left to
    # suppress them by (and with the driver kept loaded, LeakSanitizer's own
    # thread now and then crashes). GL tests run without the leak check;
    # the offscreen tests keep it and are kept off the display, where they
    # load no driver.
    if(T_GL)
      list(APPEND env "ASAN_OPTIONS=detect_leaks=0")
    else()
      set(unset "--unset=DISPLAY")
    endif()
  endif()
  # The environment goes in front of the test's command: gtest_discover_tests
  # flattens its PROPERTIES into one list, so an ENVIRONMENT of several
  # variables would reach the tests with its first variable only.
  set(emulator ${CMAKE_COMMAND} -E env ${unset} ${env} LC_ALL=C.UTF-8)
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
  # The properties as one flat list of names and values: an empty value
  # would drop out of it and shift the names after it.
  set(properties LABELS "${T_LABEL}")
  if(NOT "TIMEOUT" IN_LIST T_PROPERTIES)
    list(APPEND properties TIMEOUT 600)
  endif()
  if(lock)
    list(APPEND properties RESOURCE_LOCK "${lock}")
  endif()
  list(APPEND properties ${T_PROPERTIES})
  if(NOT T_SCALE_FACTORS)
    gtest_discover_tests(${T_NAME}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 60
      PROPERTIES ${properties})
  endif()
  foreach(factor ${T_SCALE_FACTORS})
    gtest_discover_tests(${T_NAME}
      DISCOVERY_MODE PRE_TEST
      NO_PRETTY_VALUES
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "scale${factor}."
      EXTRA_ARGS "--scale-factor=${factor}"
      PROPERTIES ${properties})
  endforeach()
endfunction()

function(calc_add_widget_tests)
  cmake_parse_arguments(W "" "LABEL" "LIBS;EXCEPT" ${ARGN})
  find_package(Qt5 REQUIRED COMPONENTS Test)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${sources})
    get_filename_component(file ${src} NAME)
    if(file IN_LIST W_EXCEPT)
      continue()
    endif()
    get_filename_component(what ${src} NAME_WE)
    calc_add_test(NAME ${W_LABEL}_${what} LABEL ${W_LABEL}
                  SOURCES ${src} ${CMAKE_SOURCE_DIR}/tests/widget_test_main.cpp
                  LIBS ${W_LIBS} Qt5::Test)
  endforeach()
endfunction()

function(calc_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${F_NAME})
  file(APPEND ${CMAKE_BINARY_DIR}/fuzzers.txt "${F_NAME} ${F_CORPUS}\n")
endfunction()
