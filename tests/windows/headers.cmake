# Compares our <windows.h> with the system's, with the MinGW-w64 compiler:
#
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DPROBE_GENERATOR=... -P headers.cmake
#
# 1. gcc -aux-info lists every function our headers declare;
# 2. header_probe writes probe.c (our constants, sizes and offsets as data)
#    and signatures.c (our function declarations after the system's header);
# 3. probe.c is compiled to assembly against our headers (ours.s) and against
#    MinGW's (system.s); signatures.c is compiled against MinGW's.
# Each compilation leaves <step>.log and <step>.result (its exit code) for the
# test to judge; the script itself fails only when it cannot set things up.
foreach(variable SOURCE_DIR OUTPUT_DIR PROBE_GENERATOR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "headers.cmake: ${variable} is not set")
  endif()
endforeach()

set(compiler i686-w64-mingw32-gcc)
set(include_dir ${SOURCE_DIR}/platform/include)
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
file(WRITE ${OUTPUT_DIR}/headers.c "#include <windows.h>\n#include <windowsx.h>\n")

# Every header that <windows.h> and <windowsx.h> bring in; windef.h first, as
# the others build on its types. ctl3d.h is ours on both systems.
file(GLOB headers ${include_dir}/*.h)
list(REMOVE_ITEM headers ${include_dir}/windef.h ${include_dir}/ctl3d.h)
list(SORT headers)
list(PREPEND headers ${include_dir}/windef.h)

function(run step)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${OUTPUT_DIR}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(WRITE ${OUTPUT_DIR}/${step}.log "${output}")
  file(WRITE ${OUTPUT_DIR}/${step}.result "${result}")
  set(result ${result} PARENT_SCOPE)
endfunction()

run(declarations ${compiler} -x c -std=c11 -fsyntax-only -aux-info ${OUTPUT_DIR}/ours.aux
    -I ${include_dir} ${OUTPUT_DIR}/headers.c)
if(NOT result EQUAL 0)
  file(READ ${OUTPUT_DIR}/declarations.log log)
  message(FATAL_ERROR "Our headers do not compile as C with ${compiler}:\n${log}")
endif()

run(generator ${PROBE_GENERATOR} --aux ${OUTPUT_DIR}/ours.aux --probe ${OUTPUT_DIR}/probe.c
    --signatures ${OUTPUT_DIR}/signatures.c ${headers})
if(NOT result EQUAL 0)
  file(READ ${OUTPUT_DIR}/generator.log log)
  message(FATAL_ERROR "header_probe failed:\n${log}")
endif()

run(ours ${compiler} -std=c11 -O1 -S -I ${include_dir} ${OUTPUT_DIR}/probe.c -o ${OUTPUT_DIR}/ours.s)
run(system ${compiler} -std=c11 -O1 -S -fmax-errors=0 ${OUTPUT_DIR}/probe.c -o ${OUTPUT_DIR}/system.s)
run(signatures ${compiler} -std=c11 -fsyntax-only -fmax-errors=0 -Wno-attributes ${OUTPUT_DIR}/signatures.c)
