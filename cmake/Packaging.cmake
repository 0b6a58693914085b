# The Debian package of the installed program: `cpack -G DEB` in a release build folder makes
# mz-settings_<version>-<release>_<arch>.deb from what cmake/Install.cmake installs under /usr.
# tests/package builds it with the flags of dpkg-buildflags and holds it to lintian.
set(CPACK_PACKAGE_NAME mz-settings)
set(CPACK_PACKAGE_VENDOR Quorin)
set(CPACK_PACKAGE_CONTACT "Settings maintainers <maintainers@users.noreply.c-seed-6bc63d5e.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jumper settings guide for MZ-Trio/Quad/Quint PCI cards")
# Debian shows the long description as it stands, so its lines stay short.
set(CPACK_PACKAGE_DESCRIPTION "\
Guides a technician through the jumper settings of the MZ-Trio, MZ-Quad
and MZ-Quint PCI digital input/output cards: a picture of the card with a
circle round each jumper, each setting in words and as a drawn jumper, and
a list of the cards found in the computer with their base addresses, also
on the command line for machines without a display.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps works out the system libraries that the program and the driver library need. It must find the
# private driver library to read its needs (libpci); the build folder holds the same file the package carries,
# so it does not rest on dpkg-shlibdeps following $ORIGIN in the program's RUNPATH.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
get_target_property(settings_driver_dir KELDRV LIBRARY_OUTPUT_DIRECTORY)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${settings_driver_dir})
# The driver library is private to the program: no shlibs file for others to depend on. CPack adds an
# ldconfig call for a library in /usr/lib or one folder below it; the private folder under the multiarch
# library folder (SETTINGS_PRIVATE_LIBDIR) is deeper, and ldconfig would have nothing to do there anyway.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Qt loads its display plugins at run time, so no library dependency names them: without them no window opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The stand-ins for the fonts of the card maker's layout.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core")

# What Debian asks of every package's documentation folder: the copyright and the changelog, compressed.
set(settings_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
set(settings_changelog ${CMAKE_BINARY_DIR}/install/changelog.Debian.gz)
add_custom_command(OUTPUT ${settings_changelog}
  COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${SETTINGS_GZIP} ${CMAKE_SOURCE_DIR}/data/changelog
          ${settings_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog VERBATIM)
add_custom_target(settings_changelog ALL DEPENDS ${settings_changelog})
install(FILES data/copyright ${settings_changelog} DESTINATION ${settings_doc_dir})
install(FILES data/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME ${CPACK_PACKAGE_NAME})

include(CPack)
