// The unit that builds the tests' precompiled header; see cmake/TovrelTest.cmake.
