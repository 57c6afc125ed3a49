# Configures and builds the Windows programs with the MinGW-w64 toolchain,
# and packs them as the portable zip and the installer:
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DPICTURES_DIR=... -DGENERATOR=...
#         [-DMAKE_PROGRAM=...] -P build.cmake
#
# The build directory is kept between runs, so a second run builds only what
# changed. Any failure of either step fails the script with the tool's output.
foreach(variable SOURCE_DIR BUILD_DIR PICTURES_DIR GENERATOR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "build.cmake: ${variable} is not set")
  endif()
endforeach()

set(configure_options
  -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G "${GENERATOR}"
  "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-i686.cmake"
  "-DKWT_PICTURES_DIR=${PICTURES_DIR}")
if(MAKE_PROGRAM)
  list(APPEND configure_options "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" ${configure_options} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Configuring the Windows build failed (${result})")
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --parallel 4
          --target brambles oldharbor lantern dialog_text kwt_package_windows conformance_probes
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Building the Windows programs failed (${result})")
endif()
