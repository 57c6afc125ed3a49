# Run by the target kwt_package_windows: installs the Windows build into a
# staging folder (stripped), packs that folder as the portable zip (one
# folder, "Kestrel Card Table", holding everything) and makes the installer
# from it with makensis. Given BUILD_DIR, STAGE, ZIP, SETUP, MAKENSIS, SCRIPT,
# ICON, VERSION and COPYRIGHT.
if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis is not installed: scripts/install-deps installs it (Debian's nsis)")
endif()
set(folder "${STAGE}/Kestrel Card Table")
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${folder}" --strip
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "installing ${BUILD_DIR} into ${folder} failed")
endif()
# What the zip and the installer hold; the install must have put exactly this there.
set(expected brambles.exe oldharbor.exe lantern.exe BRAMBLES.HLP OLDHAR.HLP LNT.HLP LICENSE.txt)
file(GLOB installed RELATIVE "${folder}" "${folder}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "the Windows installation holds ${installed}, not ${expected}")
endif()
file(REMOVE "${ZIP}" "${SETUP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "Kestrel Card Table"
                WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "packing ${ZIP} failed")
endif()
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" _ "${VERSION}")
execute_process(COMMAND "${MAKENSIS}" -V2 -NOCD
                        "-DVERSION=${VERSION}" "-DVERSION_QUAD=${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.0.0"
                        "-DCOPYRIGHT=${COPYRIGHT}" "-DSTAGE=${folder}" "-DICON=${ICON}" "-DOUTFILE=${SETUP}"
                        "${SCRIPT}"
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis failed to make ${SETUP}")
endif()
