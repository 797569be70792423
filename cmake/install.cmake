# `make install` and `make package`: the programs in bin/, everything they read in share/bukiva/,
# the German man pages. The installer is bukiva-install, never install, which would shadow the
# system's own.
include(GNUInstallDirs)
# Installing and packaging need only the programs and their data (the Makefile builds those
# first), not the test and bench programs of the full build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(BUKIVA_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/bukiva)
# The programs find share/bukiva beside their bin directory, so a relocated tree (DESTDIR, a
# package's prefix) works; the compiled-in directory serves when that cannot be read.
file(RELATIVE_PATH BUKIVA_DATA_RELATIVE ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/bukiva)
set_source_files_properties(menus/help_location.cc installer/main.cc PROPERTIES
  COMPILE_DEFINITIONS "BUKIVA_DATA_RELATIVE=\"${BUKIVA_DATA_RELATIVE}\";BUKIVA_DATADIR=\"${CMAKE_INSTALL_FULL_DATADIR}/bukiva\"")

install(TARGETS bukiva bukiva_install RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT bukiva)
# The installer copies these into a user's new directory; the program reads the help file here.
install(FILES ${SAMPLE_DIR}/BUKIVA.HLP ${SAMPLE_DIR}/BUKIVA.BIB ${SAMPLE_DIR}/BUKIVA.TAG
              ${SAMPLE_DIR}/BUKIVA.MAR ${SAMPLE_DIR}/BUKIVA.PRO
              ${DIST_DIR}/BUKIVA.DOC ${DIST_DIR}/HINWEISE.TXT
        DESTINATION ${BUKIVA_DATA_DESTINATION} COMPONENT bukiva)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/installer/fibel DESTINATION ${BUKIVA_DATA_DESTINATION}
        COMPONENT bukiva)
# German like the program, in man1 itself so `man bukiva` finds them in every locale.
install(FILES ${PROJECT_SOURCE_DIR}/man/bukiva.1 ${PROJECT_SOURCE_DIR}/man/bukiva-install.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT bukiva)

# The Debian package (cpack -G DEB): the same layout under /usr.
set(CPACK_PACKAGE_NAME bukiva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "BUKIVA <bukiva@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bücherkartei für das Terminal / book catalogue for the terminal")
# The summary above is the first line of the package's description; CPack indents the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "BUKIVA verwaltet eine Bücherkartei auf einer Textseite von 80 x 25 Zeichen:
Karten erfassen, suchen, markieren, drucken und exportieren, mit Menüs,
Tastatur und Maus. Dazu das Installationsprogramm bukiva-install, die
Hilfedatei, eine Beispielkartei und das Handbuch.

BUKIVA keeps a catalogue of books on an 80 x 25 text page: enter, search,
mark, print and export cards from menus, keyboard and mouse. All texts are
German.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "less")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
