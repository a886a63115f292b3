# granary_add_module(<name> GROUP <folder> SOURCES <files...> [LIBS <targets...>])
#
# Declares one plug-in module: a shared library "<name>.so" (no "lib" prefix)
# in the group folder <folder> of the program folder, linked against the kit.
# A screen built several times from one source gets its build's name through
# GRANARY_MODULE_NAME and picks its texts from its own table by it.
function(granary_add_module name)
  cmake_parse_arguments(ARG "" "GROUP" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_GROUP)
    message(FATAL_ERROR "granary_add_module(${name}): GROUP is required")
  endif()
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE granary_modkit granary_strict ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE GRANARY_MODULE_NAME="${name}")
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${GRANARY_PROGRAM_DIR}/${ARG_GROUP}
    BUILD_RPATH "$ORIGIN/../lib"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  set_property(GLOBAL APPEND PROPERTY GRANARY_MODULES ${name})
endfunction()

# granary_add_kit_library(<target> <sources...>): a kit library in program/lib.
function(granary_add_kit_library target)
  add_library(${target} SHARED ${ARGN})
  target_link_libraries(${target} PRIVATE granary_strict)
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
endfunction()

# granary_add_module_builds(BUILDS <name>[:<form variable>]... GROUP <folder>
#                           SOURCES <files...> [LIBS <targets...>])
#
# One screen built once per name, each build a granary_add_module of its own.
# Each build exports its form variable under the name given after the colon,
# "fm_<name>" where none is given; the source names it GRANARY_FORM_VARIABLE.
function(granary_add_module_builds)
  cmake_parse_arguments(ARG "" "GROUP" "BUILDS;SOURCES;LIBS" ${ARGN})
  foreach(build ${ARG_BUILDS})
    string(REPLACE ":" ";" build ${build})
    list(GET build 0 module)
    set(form_variable fm_${module})
    list(LENGTH build parts)
    if(parts GREATER 1)
      list(GET build 1 form_variable)
    endif()
    granary_add_module(${module} GROUP ${ARG_GROUP} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
    target_compile_definitions(${module} PRIVATE GRANARY_FORM_VARIABLE="${form_variable}")
  endforeach()
endfunction()
