# Fails when a source includes a dependency's headers in a form other than the tree's one form: QCoro by its
# class-style names (<QCoroTask>), never through <qcoro/...> or <QCoro/...>.
#   cmake -DSOURCE_DIR=<tree> -P include_style.cmake
set(offenders)
foreach(folder app common helpers tetherkit tests benchmarks fuzz)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](qcoro|QCoro)/")
    foreach(line ${lines})
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
      list(APPEND offenders "${shown}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Include QCoro headers as <QCoroTask>, <QCoroSignal>, ...:\n  ${text}")
endif()
