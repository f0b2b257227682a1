# Installation and the Debian package: the window, the command line tool and the simulator under bin/, the
# desktop entry and icons under share/, the shipped report templates under share/ravikpro/Report (their presence
# tells the program that it runs installed, see common/DataFolder).
include(GNUInstallDirs)

# `cpack` and `cmake --install` take what is built; scripts/package builds the three programs first, so that the
# tests and benchmarks need not be built for a package.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS ravikpro ravikpro-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ravikpro-sim)
    install(TARGETS ravikpro-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ravikpro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/ravikpro.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/ravikpro-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ravikpro.png)
endforeach()
file(GLOB ravik_report_templates ${CMAKE_SOURCE_DIR}/reports/templates/*.fr3)
install(FILES ${ravik_report_templates} DESTINATION ${CMAKE_INSTALL_DATADIR}/ravikpro/Report)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ravikpro)
set(CPACK_PACKAGE_VENDOR "Korvalt Ravik_PRO")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Korvalt Ravik_PRO <ravikpro@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Korvalt Ravik cash registers: article table, journal (КЛЭФ), sales reports")
# The first line of the package's description is the summary above; CPack indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop program and a command line tool (ravikpro-cli) for the fiscal cash
registers (РРО) of the Korvalt Ravik family: programs the register's table of
articles, reads its electronic journal into a database and shows, prints and
exports the sales. ravikpro-sim plays a register for trying it out.

The data (settings, database, backups) are kept in ~/.local/share/ravikpro.
A register on a serial port needs the user in the group dialout:
sudo usermod -aG dialout $USER, then log in again.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs load at run time and dpkg-shlibdeps cannot see: the database drivers and the platform
# plugins of Qt, the fonts of the reports, Qt's Russian translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, libqt6svg6, fonts-dejavu-core, qt6-translations-l10n")
include(CPack)
