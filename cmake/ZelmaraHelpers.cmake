# zelmara_add_test(NAME SOURCES... LIBS... [QT])
# Registers one test executable with CTest. QT tests run on the offscreen platform.
function(zelmara_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  if(ARG_QT)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# zelmara_add_xcb_test(NAME)
# Runs the Qt test NAME once more on an X display of its own with a window manager (tests/on-xvfb.sh),
# for what the offscreen platform does differently: windows mapped late, platform key bindings.
# Reported as skipped where Xvfb is not installed.
function(zelmara_add_xcb_test name)
  add_test(NAME ${name}_xcb COMMAND ${CMAKE_SOURCE_DIR}/tests/on-xvfb.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name}_xcb PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8" SKIP_RETURN_CODE 77)
endfunction()
