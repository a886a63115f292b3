# granary_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENGINES])
#
# A Qt Test executable registered with CTest. With ENGINES it is registered
# once per database engine ("<name>.sqlite", "<name>.pgsql"), and the test
# support library opens a fresh database of the engine named by
# GRANARY_TEST_ENGINE. Widget tests run offscreen. RUN_WITH names a script
# that runs the test program (for instance inside a print system of its own).
function(granary_add_test name)
  cmake_parse_arguments(ARG "ENGINES" "RUN_WITH" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE granary_testsupport granary_strict Qt6::Test ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${GRANARY_PROGRAM_DIR}/lib")
  set(env "QT_QPA_PLATFORM=offscreen" "GRANARY_PROGRAM_BUILD_DIR=${GRANARY_PROGRAM_DIR}"
          "GRANARY_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
          # No test prints on the machine's printers: without a print system
          # of the test's own (RUN_WITH) the print system is absent.
          "CUPS_SERVER=/nonexistent/granary-no-print-system.sock")
  if(ARG_ENGINES)
    foreach(engine sqlite pgsql)
      add_test(NAME ${name}.${engine} COMMAND ${ARG_RUN_WITH} $<TARGET_FILE:${name}>)
      set_tests_properties(${name}.${engine} PROPERTIES
        ENVIRONMENT "${env};GRANARY_TEST_ENGINE=${engine}" LABELS "db;${engine}")
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${ARG_RUN_WITH} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()
