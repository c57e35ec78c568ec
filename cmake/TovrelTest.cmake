# tovrel_add_test(NAME SOURCES file... [LIBS lib...] [ENV VAR=value...])
# One line registers a GoogleTest binary with CTest; each TEST() becomes its own CTest case.
include(GoogleTest)

# GoogleTest's header is most of a small test file's compile time, so it is compiled once, here,
# and every test binary without Qt reuses it. A reused header must be built with the options of
# the files that include it: this target takes the tests' options and nothing else (Qt's
# position-independent code and definitions would not match, so the window's tests go without).
if(PROJECT_IS_TOP_LEVEL)
  add_library(tovrel_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/TestPch.cpp)
  target_link_libraries(tovrel_test_pch PRIVATE GTest::gtest tovrel_build_settings)
  target_compile_options(tovrel_test_pch PRIVATE ${TOVREL_TEST_CODE_OPTIONS})
  target_precompile_headers(tovrel_test_pch PRIVATE <gtest/gtest.h>)
endif()

function(tovrel_add_test name)
  if(NOT PROJECT_IS_TOP_LEVEL)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main tovrel_build_settings)
  target_compile_options(${name} PRIVATE ${TOVREL_TEST_CODE_OPTIONS})
  if(NOT ARG_LIBS MATCHES "gui_test_support|main_window|gui_layer")
    target_precompile_headers(${name} REUSE_FROM tovrel_test_pch)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${ARG_ENV}")
endfunction()
