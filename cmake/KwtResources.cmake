# kwt_add_resources(<target> <script.rc> [SEARCH_PATHS dir...] [DEPENDS target...] [TABLE name])
#
# Compiles a resource script with kwt_rc and links the resulting table into
# <target>. The script's #include directives see platform/include (for
# <windows.h>), framework/ (for "shell/...") and the SEARCH_PATHS; the files
# its BITMAP and ICON statements name are found beside the script, then in the
# SEARCH_PATHS. DEPENDS names targets that make those files (kwt_pictures);
# they are built first, and the table is rebuilt whenever the script, an
# included file or a named file changes.
#
# Without TABLE the table is the program's own, the one its HINSTANCE names:
# one script per program. With TABLE it is the global constant <name> of type
# kwt::resources::ResourceTable, for tests that load from several scripts.
#
# On Windows (cmake/mingw-i686.cmake) the script goes to windres instead and
# its resources into the program's file; there TABLE is refused.

function(kwt_add_resources target script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TABLE" "SEARCH_PATHS;DEPENDS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kwt_add_resources: unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "kwt_add_resources: ${target} is not a target")
  endif()

  get_filename_component(script_path "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(WIN32)
    _kwt_add_windows_resources(${target} "${script_path}")
    return()
  endif()
  get_filename_component(script_name "${script}" NAME_WE)
  set(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..")
  set(name "${target}_${script_name}_rc")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${name}/${script_name}_rc.cpp")
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${name}/${script_name}_rc.d")

  set(options -I "${root}/platform/include" -I "${root}/framework")
  foreach(directory IN LISTS arg_SEARCH_PATHS)
    get_filename_component(directory "${directory}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND options -I "${directory}" --search "${directory}")
  endforeach()
  if(arg_TABLE)
    list(APPEND options --table "${arg_TABLE}")
  else()
    # One program table per target: a second would define ProgramResources twice.
    get_property(program_script TARGET ${target} PROPERTY KWT_PROGRAM_RESOURCES)
    if(program_script)
      message(FATAL_ERROR "kwt_add_resources: ${target} already has its program resources from "
                          "${program_script}; give ${script} a TABLE name")
    endif()
    set_property(TARGET ${target} PROPERTY KWT_PROGRAM_RESOURCES "${script}")
  endif()

  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND kwt_rc ${options} --depfile "${depfile}" -o "${output}" "${script_path}"
    DEPENDS kwt_rc "${script_path}" ${arg_DEPENDS}
    DEPFILE "${depfile}"
    COMMENT "Compiling the resource script ${script}"
    VERBATIM)

  add_library(${name} OBJECT "${output}")
  # The table's records (resources/resources.h) and the Win32 types they use.
  target_link_libraries(${name} PRIVATE kwt_platform_internal_headers kwt_platform_types)
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${name}>)
endfunction()

# On Windows the script goes to the system's resource compiler (windres)
# unchanged, as a source of the program. Its #include directives see the
# system headers, framework/, the build's generated/ and the SEARCH_PATHS,
# its BITMAP and ICON files
# are found beside it and in the SEARCH_PATHS. windres reports no
# dependencies, so the fragments and pictures it may read are named here.
function(_kwt_add_windows_resources target script_path)
  if(arg_TABLE)
    message(FATAL_ERROR "kwt_add_resources: TABLE has no meaning on Windows: one script per program")
  endif()
  get_filename_component(script_dir "${script_path}" DIRECTORY)
  get_filename_component(root "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.." ABSOLUTE)
  # generated/ holds kwt_version.h, which the version resource reads.
  set(directories "${script_dir}" "${root}/framework" "${CMAKE_BINARY_DIR}/generated")
  foreach(directory IN LISTS arg_SEARCH_PATHS)
    get_filename_component(directory "${directory}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND directories "${directory}")
  endforeach()

  set(inputs)
  foreach(directory IN LISTS directories)
    file(GLOB found "${directory}/*.rc" "${directory}/*.bmp" "${directory}/*.ico")
    list(APPEND inputs ${found})
  endforeach()
  file(GLOB fragments "${root}/framework/shell/*.rc")
  list(APPEND inputs ${fragments} "${CMAKE_BINARY_DIR}/generated/kwt_version.h")
  list(REMOVE_ITEM inputs "${script_path}")

  set_source_files_properties("${script_path}" PROPERTIES
    INCLUDE_DIRECTORIES "${directories}"
    OBJECT_DEPENDS "${inputs}")
  target_sources(${target} PRIVATE "${script_path}")
  if(arg_DEPENDS)
    add_dependencies(${target} ${arg_DEPENDS})
  endif()
endfunction()
