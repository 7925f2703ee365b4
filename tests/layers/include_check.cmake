# Preprocesses one throwaway source with a module's own include directories:
# SEEN must be found (the flags are right) and HIDDEN must not be (the module
# cannot reach that layer). Run by ctest: cmake -DCXX=... -DINCLUDES=a|b
# -DSEEN=engine/x/x.h -DHIDDEN=engine/y/y.h -DWORK=dir -P include_check.cmake
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags -std=c++20 -E -o /dev/null)
foreach(d ${dirs})
  list(APPEND flags "-I${d}")
endforeach()
file(MAKE_DIRECTORY ${WORK})

function(preprocess header out_rc out_err)
  string(MAKE_C_IDENTIFIER "${header}" stem)
  set(src ${WORK}/${stem}.cpp)
  file(WRITE ${src} "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} ${flags} ${src} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_err} "${err}" PARENT_SCOPE)
endfunction()

preprocess(${SEEN} rc err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SEEN} should be visible with these include directories:\n${err}")
endif()
preprocess(${HIDDEN} rc err)
if(rc EQUAL 0)
  message(FATAL_ERROR "${HIDDEN} is visible to a layer below it: the include roots leak")
endif()
if(NOT err MATCHES "No such file|file not found")
  message(FATAL_ERROR "${HIDDEN} failed for another reason than not being found:\n${err}")
endif()
message(STATUS "${HIDDEN}: not found, as it must be")
