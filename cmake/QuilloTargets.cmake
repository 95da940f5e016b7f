# Folder-wide targets: a library is every .cpp/.h below its folder, a test suite every *_test.cpp (and support/*.cpp)
# below its folder, so adding a file needs no build edit.

# quillo_precompile(<target> library|test): the shared headers of cmake/precompiled/ compiled once for the target.
# Parsing Qt's headers is most of the time each file takes; this keeps a full build on a small machine short.
function(quillo_precompile target kind)
  if(NOT QUILLO_PRECOMPILE_HEADERS)
    return()
  endif()
  if(kind STREQUAL "test")
    set(header ${PROJECT_SOURCE_DIR}/cmake/precompiled/test_suite.h)
  else()
    set(header ${PROJECT_SOURCE_DIR}/cmake/precompiled/common.h)
  endif()
  target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
endfunction()

# quillo_folder_library(<target> [EXCLUDE <subfolder>...] LINK <link libraries>...) or
# quillo_folder_library(<target> <link libraries>...): a static Qt library (moc on) of the calling folder. Subfolders
# named after EXCLUDE hold libraries of their own and are left out; a file named there (a program's entry) too.
function(quillo_folder_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE;LINK")
  set(links ${arg_LINK} ${arg_UNPARSED_ARGUMENTS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}(/|$)")
  endforeach()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${links})
  quillo_precompile(${target} library)
endfunction()

# quillo_qt_test_suite(<suite> [EXCLUDE <subfolder>...] LINK <link libraries>...) or
# quillo_qt_test_suite(<suite> <link libraries>...): <suite>_tests on the Qt test main, one CTest entry per test. CTest
# names leave out parameter values, which can be long and change with every run.
function(quillo_qt_test_suite suite)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE;LINK")
  set(links ${arg_LINK} ${arg_UNPARSED_ARGUMENTS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  add_executable(${suite}_tests ${sources})
  set_target_properties(${suite}_tests PROPERTIES AUTOMOC ON)
  target_include_directories(${suite}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${suite}_tests PRIVATE ${links} quillo_test_main Qt6::Test)
  quillo_precompile(${suite}_tests test)
  gtest_discover_tests(${suite}_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 30
    PROPERTIES TIMEOUT 120 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
