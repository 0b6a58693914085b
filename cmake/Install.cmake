# What `cmake --install` puts where: the program, its driver library, the desktop entry, the icons, the
# AppStream metadata and the manual pages, laid out as a native Linux program under the prefix.

# The driver library is the program's own: unversioned, no headers installed, of no use to any other program.
# So it goes in a private folder (SETTINGS_PRIVATE_LIBDIR, where the build tree keeps it too) rather than the
# shared library folder, where an unversioned libKELDRV.so could clash with a driver installed from elsewhere.
# The loader binds QueryCardInfo at start through the program's RUNPATH, and the program's own
# dlopen("libKELDRV.so") searches the same RUNPATH, because that call is made from the executable.
install(TARGETS Settings RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS KELDRV LIBRARY DESTINATION ${SETTINGS_PRIVATE_LIBDIR})

# A lower-case name to type in a terminal; the desktop entry starts the program by its own name.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK Settings ${CMAKE_BINARY_DIR}/install/mz-settings SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/mz-settings DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES data/${SETTINGS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${SETTINGS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# One page serves both names; man compresses nothing itself, Debian wants the pages compressed.
find_program(SETTINGS_GZIP gzip REQUIRED)
set(settings_man_page ${CMAKE_BINARY_DIR}/install/Settings.1.gz)
add_custom_command(OUTPUT ${settings_man_page}
  COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${SETTINGS_GZIP} ${CMAKE_SOURCE_DIR}/data/Settings.1
          ${settings_man_page}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/Settings.1 VERBATIM)
add_custom_target(settings_man_page ALL DEPENDS ${settings_man_page})
file(CREATE_LINK Settings.1.gz ${CMAKE_BINARY_DIR}/install/mz-settings.1.gz SYMBOLIC)
install(FILES ${settings_man_page} ${CMAKE_BINARY_DIR}/install/mz-settings.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The udev rule that opens the family's cards to their group; udev reads the rules under the prefix's lib/.
install(FILES data/60-mz-settings.rules DESTINATION lib/udev/rules.d)
