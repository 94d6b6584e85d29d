# The Windows build's tests, run under Wine from the Linux side, each in its
# own copy of the run's template prefix (tests/wine makes it: the fixture
# "wine").
#
#   noce_test_wine(NAME COMMAND...)     the test gets the template
#       (NOCE_WINE_MODELLO), both builds (NOCE_BUILD, NOCE_BUILD_WIN) and the
#       label "wine"; a shell test sources tests/wine/comune.sh and calls
#       prefisso_wine.
#   noce_test_wine_gtest(PROGRAM SOURCE...)   one such test per GoogleTest
#       case of a Windows test program, read from its sources.
include_guard(GLOBAL)

set(NOCE_BUILD_WIN ${CMAKE_SOURCE_DIR}/build-win CACHE PATH "The Windows build (scripts/prepara-windows.sh)")
set(NOCE_WINE_MODELLO ${CMAKE_BINARY_DIR}/wine/modello)
set(NOCE_WINE_AMBIENTE
  NOCE_WINE_MODELLO=${NOCE_WINE_MODELLO} NOCE_BUILD=${CMAKE_BINARY_DIR} NOCE_BUILD_WIN=${NOCE_BUILD_WIN})

function(noce_test_wine nome)
  add_test(NAME ${nome} ${ARGN})
  set_tests_properties(${nome} PROPERTIES
    FIXTURES_REQUIRED wine
    ENVIRONMENT "${NOCE_WINE_AMBIENTE}"
    LABELS wine
    TIMEOUT 300
    # A case GoogleTest skips (what Wine cannot do) shows as skipped.
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# One test per GoogleTest case of a Windows test program, each in its own
# prefix: the cases are read from the sources the program is built from.
function(noce_test_wine_gtest programma)
  foreach(sorgente ${ARGN})
    file(STRINGS ${sorgente} righe REGEX "^TEST(_F)?\\(")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sorgente})
    foreach(riga ${righe})
      string(REGEX REPLACE "^TEST(_F)?\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\).*" "\\2.\\3" caso "${riga}")
      noce_test_wine(wine.${caso}
        COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wine/esegui.sh ${programma} --gtest_filter=${caso})
    endforeach()
  endforeach()
endfunction()
