# What an installed copy holds, in the places GNUInstallDirs names, and the Debian
# package CPack makes of it: the command kombinace, the program itself, the pictures of
# the connection schemes, the Czech manual page, the guide (both gzipped), the copyright
# in Debian's machine-readable form and the changelog.
include(GNUInstallDirs)

install(FILES assets/zapojeni.bmp assets/zapojeni.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kombinace)

if(WIN32 OR KOMBINACE_BROWSER)
  install(TARGETS kombinace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  # The command is a script (packaging/kombinace.sh.in) that puts the pictures beside
  # the page the program writes and then becomes the program, which lives in a folder
  # of its own among the programs that only other programs start (libexec); it finds
  # both from its own place.
  set(KOMBINACE_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/kombinace)
  install(TARGETS kombinace RUNTIME DESTINATION ${KOMBINACE_PROGRAM_DIR})
  if(KOMBINACE_PACKAGE)
    # The compilers' names and versions (.comment) are no part of the program, and
    # strip keeps them.
    install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KOMBINACE_PROGRAM_DIR}/kombinace\"
      COMMAND_ERROR_IS_FATAL ANY)")
  endif()
  file(RELATIVE_PATH KOMBINACE_PICTURES_FROM_BIN /${CMAKE_INSTALL_BINDIR}
       /${CMAKE_INSTALL_DATADIR}/kombinace)
  file(RELATIVE_PATH KOMBINACE_PROGRAM_FROM_BIN /${CMAKE_INSTALL_BINDIR}
       /${KOMBINACE_PROGRAM_DIR}/kombinace)
  configure_file(packaging/kombinace.sh.in ${PROJECT_BINARY_DIR}/command/kombinace @ONLY)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/command/kombinace DESTINATION ${CMAKE_INSTALL_BINDIR})

  # gzip -n: no name or time in the header, so that the same sources give the same bytes.
  set(compressed ${PROJECT_BINARY_DIR}/compressed)
  foreach(pair "docs/kombinace.1|kombinace.1.gz" "packaging/changelog|changelog.gz")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    add_custom_command(OUTPUT ${compressed}/${target}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
                       COMMAND sh -c "gzip -9n -c '${PROJECT_SOURCE_DIR}/${source}' > '${compressed}/${target}'"
                       DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND compressed_files ${compressed}/${target})
  endforeach()
  # The guide for Linux, from the source it shares with the Windows guide.
  add_custom_command(OUTPUT ${compressed}/navod.md.gz
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed}
                     COMMAND bash -c "set -o pipefail; '${PROJECT_SOURCE_DIR}/packaging/write-guide' linux | gzip -9n > '${compressed}/navod.md.gz'"
                     DEPENDS ${PROJECT_SOURCE_DIR}/docs/navod.md
                             ${PROJECT_SOURCE_DIR}/packaging/write-guide
                     VERBATIM)
  list(APPEND compressed_files ${compressed}/navod.md.gz)
  add_custom_target(compressed_documents ALL DEPENDS ${compressed_files})
  install(FILES ${compressed}/kombinace.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${compressed}/changelog.gz packaging/copyright ${compressed}/navod.md.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME kombinace)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The kombinace authors <autor@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "resistances and capacitances made of E12 parts")
set(CPACK_PACKAGE_DESCRIPTION
    "A Czech text-console program that tells how to make a required resistance or\n"
    "capacitance out of standard E12 parts: it tries every combination of two or\n"
    "three parts in six connection schemes and writes those inside the tolerance\n"
    "band, derived from the digits typed, as an HTML page.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A cross build names its machine (KOMBINACE_DEBIAN_ARCHITECTURE); dpkg-shlibdeps
# cannot find another machine's libraries, so packaging/debian-depends works out the
# Depends from the built program when CPack runs.
if(KOMBINACE_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KOMBINACE_DEBIAN_ARCHITECTURE})
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_depends.cmake)
  file(GENERATE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT
"execute_process(COMMAND ${PROJECT_SOURCE_DIR}/packaging/debian-depends
                         ${KOMBINACE_DEBIAN_ARCHITECTURE} $<TARGET_FILE:kombinace>
                OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_DEPENDS OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
