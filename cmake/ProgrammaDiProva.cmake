# The test programs: one GoogleTest program a folder, built the same way in
# both builds.
#
#   noce_test_program(NAME [LABEL label] [TIMEOUT s] [SOURCES ...]
#                     [LIBRARIES ...] [DEPENDS ...] [DEFINITIONS ...])
#
# SOURCES defaults to the folder's *_test.cpp. Every program sees tests/
# (the shared helpers in tests/support). With LABEL each case becomes a
# CTest test with that label; without it the program is registered by its
# folder (the Windows programs, run case by case under Wine).
include_guard(GLOBAL)
find_package(GTest REQUIRED)
include(GoogleTest)

add_library(noce_test_support INTERFACE)
target_include_directories(noce_test_support INTERFACE ${CMAKE_SOURCE_DIR}/tests)

function(noce_test_program nome)
  cmake_parse_arguments(P "" "LABEL;TIMEOUT" "SOURCES;LIBRARIES;DEPENDS;DEFINITIONS" ${ARGN})
  if(NOT P_SOURCES)
    file(GLOB P_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${nome} ${P_SOURCES})
  # The tests' own sources unoptimised: they compile in less than half the
  # time, and the code they test comes from the libraries, built as the
  # build type says.
  target_compile_options(${nome} PRIVATE -O0 -g1)
  target_link_libraries(${nome} PRIVATE ${P_LIBRARIES} noce_test_support GTest::gtest_main)
  if(P_DEPENDS)
    add_dependencies(${nome} ${P_DEPENDS})
  endif()
  if(P_DEFINITIONS)
    target_compile_definitions(${nome} PRIVATE ${P_DEFINITIONS})
  endif()
  if(P_LABEL)
    set(proprieta LABELS ${P_LABEL})
    if(P_TIMEOUT)
      list(APPEND proprieta TIMEOUT ${P_TIMEOUT})
    endif()
    gtest_discover_tests(${nome} DISCOVERY_TIMEOUT 60 PROPERTIES ${proprieta})
  endif()
endfunction()

# The shell tests of a folder: every script but the one the others source
# (CONDIVISO, without .sh) is a test PREFIX.NAME, run by bash.
#
#   noce_test_script(PREFIX CONDIVISO [WINE] [LABELS ...] [ENVIRONMENT ...])
#
# WINE registers each with noce_test_wine (its prefix, both builds); else it
# gets the Linux build (NOCE_BUILD) and 300 s.
function(noce_test_script prefisso condiviso)
  cmake_parse_arguments(S "WINE" "" "LABELS;ENVIRONMENT" ${ARGN})
  file(GLOB script CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.sh)
  list(REMOVE_ITEM script ${CMAKE_CURRENT_SOURCE_DIR}/${condiviso}.sh)
  foreach(s ${script})
    get_filename_component(nome ${s} NAME_WE)
    if(S_WINE)
      noce_test_wine(${prefisso}.${nome} COMMAND bash ${s})
    else()
      set(ambiente NOCE_BUILD=${CMAKE_BINARY_DIR} ${S_ENVIRONMENT})
      add_test(NAME ${prefisso}.${nome} COMMAND bash ${s})
      set_tests_properties(${prefisso}.${nome} PROPERTIES ENVIRONMENT "${ambiente}" TIMEOUT 300)
    endif()
    set_tests_properties(${prefisso}.${nome} PROPERTIES LABELS "${S_LABELS}")
  endforeach()
endfunction()
