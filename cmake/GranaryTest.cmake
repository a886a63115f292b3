# granary_add_test(SOURCES <files...> [LIBS <targets...>] [DEPENDS <targets...>]
#                  [DEFINES <definitions...>] [ENGINES] [RUN_WITH <script>]
#                  [TIMEOUT <seconds>] [RUN_SERIAL])
#
# A Qt Test executable registered with CTest. Its name is not given but
# derived, so that every test is named by one rule: "<area>_<unit>", where
# the area is the folder under tests/ that registers it and the unit is its
# test source, the first of SOURCES named "<Unit>Test.cpp", without the
# "Test" and in lower case: tests/purchase/PaySettleTest.cpp is
# "purchase_paysettle".
#
# With ENGINES it is registered once per database engine ("<name>.sqlite",
# "<name>.pgsql"), and the test support library opens a fresh database of the
# engine named by GRANARY_TEST_ENGINE. Widget tests run offscreen. RUN_WITH
# names a script that runs the test program (for instance inside a print
# system of its own). DEPENDS names targets built before the test runs (the
# modules it opens, the skin), DEFINES compile definitions of the test
# program; TIMEOUT and RUN_SERIAL go to every CTest test it registers.
function(granary_add_test)
  cmake_parse_arguments(ARG "ENGINES;RUN_SERIAL" "RUN_WITH;TIMEOUT" "SOURCES;LIBS;DEPENDS;DEFINES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "granary_add_test: unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(unit "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(file ${source} NAME)
    if(file MATCHES "^([A-Za-z0-9]+)Test\\.cpp$")
      string(TOLOWER "${CMAKE_MATCH_1}" unit)
      break()
    endif()
  endforeach()
  if(unit STREQUAL "")
    message(FATAL_ERROR "granary_add_test: none of SOURCES is a <Unit>Test.cpp: ${ARG_SOURCES}")
  endif()
  get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(name ${area}_${unit})

  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE granary_testsupport granary_strict Qt6::Test ${ARG_LIBS})
  if(ARG_DEFINES)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    BUILD_RPATH "${GRANARY_PROGRAM_DIR}/lib")
  set(env "QT_QPA_PLATFORM=offscreen" "GRANARY_PROGRAM_BUILD_DIR=${GRANARY_PROGRAM_DIR}"
          "GRANARY_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
          # No test prints on the machine's printers: without a print system
          # of the test's own (RUN_WITH) the print system is absent.
          "CUPS_SERVER=/nonexistent/granary-no-print-system.sock")
  set(tests "")
  if(ARG_ENGINES)
    foreach(engine sqlite pgsql)
      add_test(NAME ${name}.${engine} COMMAND ${ARG_RUN_WITH} $<TARGET_FILE:${name}>)
      set_tests_properties(${name}.${engine} PROPERTIES
        ENVIRONMENT "${env};GRANARY_TEST_ENGINE=${engine}" LABELS "db;${engine}")
      list(APPEND tests ${name}.${engine})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${ARG_RUN_WITH} $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    set(tests ${name})
  endif()
  if(ARG_TIMEOUT)
    set_tests_properties(${tests} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_RUN_SERIAL)
    set_tests_properties(${tests} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
