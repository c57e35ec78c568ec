# The main window and the program around it, with what installs them. Included from this
# folder's CMakeLists.txt when the window is built.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_library(main_window STATIC U_main.cpp U_main.h U_main.ui Program.cpp)
set_target_properties(main_window PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(main_window PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(main_window PRIVATE TOVREL_VERSION="${PROJECT_VERSION}")
target_link_libraries(main_window
  PUBLIC gui_layer lookup_command whois_query
  PRIVATE tovrel_build_settings)

add_executable(tovrel-whois main.cpp CommandLine.cpp)
target_compile_definitions(tovrel-whois PRIVATE TOVREL_VERSION="${PROJECT_VERSION}")
target_link_libraries(tovrel-whois PRIVATE main_window tovrel_build_settings)

install(TARGETS tovrel-whois RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/tovrel-whois.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon, the manual pages and the rest of what a desktop needs are installed from packaging/.

# The window's tests, on Qt's offscreen platform, each with the program's set-up of the
# application object (compiled once for all of them).
add_library(window_program_setup OBJECT tests/window_program_setup.cpp)
target_link_libraries(window_program_setup PRIVATE main_window gui_test_support tovrel_build_settings)
target_compile_options(window_program_setup PRIVATE ${TOVREL_TEST_CODE_OPTIONS})
tovrel_add_test(window_form_test
  SOURCES tests/window_form_test.cpp
  LIBS window_program_setup main_window gui_test_support
  ENV QT_QPA_PLATFORM=offscreen)
tovrel_add_test(window_lookup_test
  SOURCES tests/window_lookup_test.cpp
  LIBS window_program_setup main_window gui_test_support loopback_server
  ENV QT_QPA_PLATFORM=offscreen)
tovrel_add_test(window_reply_display_test
  SOURCES tests/window_reply_display_test.cpp
  LIBS window_program_setup main_window gui_test_support loopback_server registry_replies
  ENV QT_QPA_PLATFORM=offscreen)
tovrel_add_test(window_command_line_test
  SOURCES tests/window_command_line_test.cpp CommandLine.cpp
  LIBS tool_runner)
target_include_directories(window_command_line_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(window_command_line_test PRIVATE
  TOVREL_WHOIS_PATH="$<TARGET_FILE:tovrel-whois>" TOVREL_VERSION="${PROJECT_VERSION}")
add_dependencies(window_command_line_test tovrel-whois)
