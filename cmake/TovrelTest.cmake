# tovrel_add_test(NAME SOURCES file... [LIBS lib...] [ENV VAR=value...])
# One line registers a GoogleTest binary with CTest; each TEST() becomes its own CTest case.
include(GoogleTest)

function(tovrel_add_test name)
  if(NOT PROJECT_IS_TOP_LEVEL)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main tovrel_build_settings)
  target_compile_options(${name} PRIVATE ${TOVREL_TEST_CODE_OPTIONS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "${ARG_ENV}")
endfunction()
