# The publisher's key. The installer and the downloader carry a minisign
# public key and accept nothing fetched that it did not sign.
#
#   NOCE_CHIAVE_PUBBLICA   the publisher's public key file (minisign -G);
#                          the build then signs nothing: the publisher signs
#                          the content with the secret key, which never
#                          comes near the build (README).
#
# Without it the build uses a demo pair, firma/demo.key and firma/demo.pub,
# made once with minisign (unencrypted, so that the build can sign without
# asking for a password) and signs its own server content with it. The
# Windows build takes the Linux build's pair (NOCE_BUILD_LINUX), so that one
# signature serves both; configured before that build exists, it makes a
# pair of its own, and its programs and content agree with each other but
# not with the Linux build's until it is configured again after it.
#
# Sets NOCE_CHIAVE_SEGRETA (empty with a publisher's key) and the generated
# source of the built-in key, NOCE_CHIAVE_INCORPORATA_CPP; noce_firma(FILE)
# signs FILE at build time.
include_guard(GLOBAL)

set(NOCE_CHIAVE_PUBBLICA "" CACHE FILEPATH
  "The publisher's minisign public key file; empty: a demo key pair in the build's firma/")
set(NOCE_FIRMA_DIR ${CMAKE_BINARY_DIR}/firma)
find_program(NOCE_MINISIGN minisign)

if(NOCE_CHIAVE_PUBBLICA)
  if(NOT EXISTS ${NOCE_CHIAVE_PUBBLICA})
    message(FATAL_ERROR "NOCE_CHIAVE_PUBBLICA: no file ${NOCE_CHIAVE_PUBBLICA}")
  endif()
  set(NOCE_CHIAVE_FILE ${NOCE_CHIAVE_PUBBLICA})
  set(NOCE_CHIAVE_SEGRETA "")
  message(STATUS "Signatures: the publisher's key ${NOCE_CHIAVE_PUBBLICA}; "
                 "server-content is left unsigned (sign it with minisign -Sm, see README)")
else()
  if(NOT NOCE_MINISIGN)
    message(FATAL_ERROR "minisign not found: install the package minisign, or set NOCE_CHIAVE_PUBBLICA")
  endif()
  set(NOCE_CHIAVE_FILE ${NOCE_FIRMA_DIR}/demo.pub)
  set(NOCE_CHIAVE_SEGRETA ${NOCE_FIRMA_DIR}/demo.key)
  file(MAKE_DIRECTORY ${NOCE_FIRMA_DIR})
  if(WIN32)
    set(NOCE_BUILD_LINUX ${CMAKE_SOURCE_DIR}/build CACHE PATH "The Linux build whose demo key pair this build shares")
    if(EXISTS ${NOCE_BUILD_LINUX}/firma/demo.key AND EXISTS ${NOCE_BUILD_LINUX}/firma/demo.pub)
      foreach(f demo.key demo.pub)
        file(COPY_FILE ${NOCE_BUILD_LINUX}/firma/${f} ${NOCE_FIRMA_DIR}/${f} ONLY_IF_DIFFERENT)
      endforeach()
      # A new pair there is taken at the next build here.
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${NOCE_BUILD_LINUX}/firma/demo.key ${NOCE_BUILD_LINUX}/firma/demo.pub)
    elseif(NOT EXISTS ${NOCE_CHIAVE_SEGRETA})
      message(STATUS "Signatures: no demo key pair in ${NOCE_BUILD_LINUX}/firma (the Linux build, "
                     "scripts/prepara.sh): this build makes its own; configure it again after the Linux "
                     "build to share that one")
    endif()
  endif()
  if(NOT EXISTS ${NOCE_CHIAVE_SEGRETA} OR NOT EXISTS ${NOCE_CHIAVE_FILE})
    file(REMOVE ${NOCE_CHIAVE_SEGRETA} ${NOCE_CHIAVE_FILE})
    execute_process(COMMAND ${NOCE_MINISIGN} -G -W -p ${NOCE_CHIAVE_FILE} -s ${NOCE_CHIAVE_SEGRETA}
      INPUT_FILE /dev/null OUTPUT_QUIET RESULT_VARIABLE esito ERROR_VARIABLE errori)
    if(NOT esito EQUAL 0)
      message(FATAL_ERROR "minisign could not make the demo key pair: ${errori}")
    endif()
    message(STATUS "Signatures: a new demo key pair in ${NOCE_FIRMA_DIR}")
  endif()
endif()

# The key is carried as the file's text and read by the same reader the
# tests and the fuzzer exercise; a file that is not a minisign public key
# stops the build here rather than making programs that refuse everything.
file(READ ${NOCE_CHIAVE_FILE} NOCE_CHIAVE_TESTO)
if(NOT NOCE_CHIAVE_TESTO MATCHES "^untrusted comment: [^\n]*\r?\nRW[QRST][A-Za-z0-9+/]+\r?\n?$")
  message(FATAL_ERROR "${NOCE_CHIAVE_FILE} is not a minisign public key")
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NOCE_CHIAVE_FILE})
set(NOCE_CHIAVE_INCORPORATA_CPP ${CMAKE_BINARY_DIR}/generated/ChiaveIncorporata.cpp)
configure_file(${CMAKE_SOURCE_DIR}/platform/firma/ChiaveIncorporata.cpp.in ${NOCE_CHIAVE_INCORPORATA_CPP} @ONLY)

# Signs a file of the server's content beside it (FILE.minisig), again
# whenever the file or the key changes; written aside and renamed, so a
# running server never serves half a signature. Nothing with a publisher's
# key: the build has no secret key then.
function(noce_firma file)
  if(NOT NOCE_CHIAVE_SEGRETA)
    return()
  endif()
  add_custom_command(OUTPUT ${file}.minisig
    COMMAND ${NOCE_MINISIGN} -S -s ${NOCE_CHIAVE_SEGRETA} -m ${file} -x ${file}.minisig.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${file}.minisig.tmp ${file}.minisig
    DEPENDS ${file} ${NOCE_CHIAVE_SEGRETA}
    VERBATIM)
endfunction()
