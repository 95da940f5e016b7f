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

# quillo_unity(<target> <batch size>): the target compiles its sources in batches of that many files per compiler
# run. Each run pays for loading the precompiled header and the project headers it shares with its neighbours,
# which costs more than compiling most of our files, so fewer runs save most of the build. Helpers in anonymous
# namespaces then share a batch: they need distinct names, or the file stays out of the batches (its folder sets
# SKIP_UNITY_BUILD_INCLUSION on it). QUILLO_UNITY_BUILD=OFF compiles file by file.
function(quillo_unity target batch)
  if(NOT QUILLO_UNITY_BUILD OR NOT batch)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  # GCC takes every file of a batch but the first for a header and warns when a class there uses a type of an
  # anonymous namespace (test fixtures, coroutine frames holding a scope guard); in a batch that is no fault.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# quillo_folder_library(<target> [WIDGETS] [UNITY <batch size>] [EXCLUDE <subfolder>...] LINK <link libraries>...) or
# quillo_folder_library(<target> [WIDGETS] <link libraries>...): a static Qt library (moc on) of the calling folder.
# WIDGETS marks a window library: it links QtWidgets; the others build without QtGui and QtWidgets. Subfolders named
# after EXCLUDE hold libraries of their own and are left out; a file named there (a program's entry) too. PRECOMPILED
# names another precompiled set, for a library whose Qt modules differ from its kind's (the design kit).
function(quillo_folder_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS" "PRECOMPILED;UNITY" "EXCLUDE;LINK")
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
  quillo_unity(${target} "${arg_UNITY}")
endfunction()

# quillo_add_test_suites(<program> [ENVIRONMENT <var=value>]): one CTest entry per GoogleTest suite of the program (a
# fixture, or one instantiation of a parameterised suite), named after it and running its tests in one process. A
# process per test paid the Qt start-up a thousand times; the suites still run side by side. The entries are read
# from the program after each link, so a new test or suite needs no build edit, and exist only once the program is
# built. Each entry is labelled with the program's name: `ctest -L engines_tests` runs one program's suites.
# The program's main (tests/support) exits with QUILLO_SKIPPED_EXIT_STATUS when the suite skipped a test and failed
# none, and the entry names that status as its SKIP_RETURN_CODE: CTest shows it as skipped, not passed, while any
# failure in the suite still fails it.
set(QUILLO_LIST_TEST_SUITES ${CMAKE_CURRENT_LIST_DIR}/list_test_suites.cmake)
set(QUILLO_SKIPPED_EXIT_STATUS 77)
function(quillo_add_test_suites program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENVIRONMENT" "")
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_suites_include.cmake)
  add_custom_command(TARGET ${program} POST_BUILD
    BYPRODUCTS ${entries}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DLABEL=${program} -DOUTPUT=${entries}
      -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -DSKIP_RETURN_CODE=${QUILLO_SKIPPED_EXIT_STATUS}
      -DENVIRONMENT=${arg_ENVIRONMENT} -P ${QUILLO_LIST_TEST_SUITES}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${entries}\")\n"
    "  include(\"${entries}\")\n"
    "else()\n"
    "  add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# quillo_qt_test_suite(<suite> [WIDGETS] [UNITY <batch size>] [EXCLUDE <subfolder or file>...] LINK <link libraries>...) or
# quillo_qt_test_suite(<suite> [WIDGETS] <link libraries>...): <suite>_tests on the Qt test main, one CTest entry per
# GoogleTest suite. WIDGETS suites (the window's) run on a QApplication; the others on a QCoreApplication, without
# QtGui and QtWidgets.
function(quillo_qt_test_suite suite)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIDGETS" "UNITY" "EXCLUDE;LINK")
  set(links ${arg_LINK} ${arg_UNPARSED_ARGUMENTS})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  foreach(sub ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}(/|$)")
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
  quillo_unity(${suite}_tests "${arg_UNITY}")
  quillo_add_test_suites(${suite}_tests ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
