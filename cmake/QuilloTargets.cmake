# Folder-wide targets: a library is every .cpp/.h below its folder, a test suite every *_test.cpp (and support/*.cpp)
# below its folder, so adding a file needs no build edit.

# quillo_folder_library(<target> <link libraries>...): a static Qt library (moc on) of the calling folder.
function(quillo_folder_library target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# quillo_qt_test_suite(<suite> <link libraries>...): <suite>_tests on the Qt test main, one CTest entry per test.
function(quillo_qt_test_suite suite)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  add_executable(${suite}_tests ${sources})
  set_target_properties(${suite}_tests PROPERTIES AUTOMOC ON)
  target_include_directories(${suite}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${suite}_tests PRIVATE ${ARGN} quillo_test_main Qt6::Test)
  gtest_discover_tests(${suite}_tests DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT 120 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
