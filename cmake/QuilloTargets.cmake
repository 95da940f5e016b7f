# Folder-wide targets: a library is every .cpp/.h below its folder, a test suite every *_test.cpp (and support/*.cpp)
# below its folder, so adding a file needs no build edit.

# quillo_precompile(<target> <set>): the target parses the headers of cmake/precompiled/<set>.h through the set's one
# shared precompiled header (see cmake/precompiled/CMakeLists.txt). Libraries take plain, qt_core or qt_widgets,
# test programs plain_test, qt_core_test or qt_widgets_test.
function(quillo_precompile target set)
  if(NOT QUILLO_PRECOMPILE_HEADERS)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM quillo_pch_${set})
endfunction()

# quillo_folder_library(<target> [WIDGETS] [EXCLUDE <subfolder>...] LINK <link libraries>...) or
# quillo_folder_library(<target> [WIDGETS] <link libraries>...): a static Qt library (moc on) of the calling folder.
# WIDGETS marks a window library: it links QtWidgets; the others build without QtGui and QtWidgets. Subfolders named
# after EXCLUDE hold libraries of their own and are left out; a file named there (a program's entry) too. PRECOMPILED
# names another precompiled set, for a library whose Qt modules differ from its kind's (the design kit).
function(quillo_folder_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS" "PRECOMPILED" "EXCLUDE;LINK")
  set(links ${arg_LINK} ${arg_UNPARSED_ARGUMENTS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}(/|$)")
  endforeach()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${links})
  set(precompiled qt_core)
  if(arg_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Widgets)
    set(precompiled qt_widgets)
  endif()
  if(arg_PRECOMPILED)
    set(precompiled ${arg_PRECOMPILED})
  endif()
  quillo_precompile(${target} ${precompiled})
endfunction()

# quillo_qt_test_suite(<suite> [WIDGETS] [EXCLUDE <subfolder>...] LINK <link libraries>...) or
# quillo_qt_test_suite(<suite> [WIDGETS] <link libraries>...): <suite>_tests on the Qt test main, one CTest entry per
# test. WIDGETS suites (the window's) run on a QApplication; the others on a QCoreApplication, without QtGui and
# QtWidgets. CTest names leave out parameter values, which can be long and change with every run.
function(quillo_qt_test_suite suite)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS" "" "EXCLUDE;LINK")
  set(links ${arg_LINK} ${arg_UNPARSED_ARGUMENTS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  add_executable(${suite}_tests ${sources})
  set_target_properties(${suite}_tests PROPERTIES AUTOMOC ON)
  target_include_directories(${suite}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(arg_WIDGETS)
    target_link_libraries(${suite}_tests PRIVATE ${links} quillo_test_main Qt6::Test)
    quillo_precompile(${suite}_tests qt_widgets_test)
  else()
    target_link_libraries(${suite}_tests PRIVATE ${links} quillo_core_test_main Qt6::Test)
    quillo_precompile(${suite}_tests qt_core_test)
  endif()
  gtest_discover_tests(${suite}_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT 120 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
