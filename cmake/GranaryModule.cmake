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
