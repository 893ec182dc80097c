# What an installed copy holds, in the places GNUInstallDirs names, and the Debian
# package CPack makes of it: the program, the pictures of the connection schemes, the
# Czech manual page (gzipped), the guide, the copyright in Debian's machine-readable
# form and the changelog.
include(GNUInstallDirs)

install(TARGETS kombinace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES assets/zapojeni.bmp assets/zapojeni.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kombinace)

if(NOT WIN32)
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
  add_custom_target(compressed_documents ALL DEPENDS ${compressed_files})
  install(FILES ${compressed}/kombinace.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${compressed}/changelog.gz packaging/copyright docs/navod.md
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
# A cross build names its machine (KOMBINACE_DEBIAN_ARCHITECTURE) and its libraries,
# which dpkg-shlibdeps cannot find for another machine.
if(KOMBINACE_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KOMBINACE_DEBIAN_ARCHITECTURE})
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
