# What `cmake --install` puts where: the program, its driver library, the desktop entry, the icons and the
# AppStream metadata, laid out as a native Linux program under the prefix.
include(GNUInstallDirs)

# The desktop entry, the icons and the AppStream metadata all go by this one id; the window names it too.
set(SETTINGS_APP_ID com.quorin.MZSettings)

# The driver library is the program's own: unversioned, no headers installed, of no use to any other program.
# So it goes in a private folder rather than the shared library folder, where an unversioned libKELDRV.so could
# clash with a driver installed from elsewhere. The same folder under every prefix keeps the program's RUNPATH
# one relative path.
set(SETTINGS_PRIVATE_LIBDIR lib/settings)
file(RELATIVE_PATH settings_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${SETTINGS_PRIVATE_LIBDIR})
# The loader binds QueryCardInfo at start through this RUNPATH, and the program's own dlopen("libKELDRV.so")
# searches the same RUNPATH, because that call is made from the executable.
set_target_properties(Settings PROPERTIES INSTALL_RPATH "$ORIGIN/${settings_bin_to_lib}")

install(TARGETS Settings RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS KELDRV LIBRARY DESTINATION ${SETTINGS_PRIVATE_LIBDIR})

# A lower-case name to type in a terminal; the desktop entry starts the program by its own name.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install)
file(CREATE_LINK Settings ${CMAKE_BINARY_DIR}/install/mz-settings SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install/mz-settings DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES data/${SETTINGS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${SETTINGS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The program carries its window icon itself, so that the window shows it in the build tree as well, and
# wherever the desktop has not picked up the installed icons.
set(settings_window_icons)
foreach(side 16 32 64 256)
  set(settings_icon data/icons/hicolor/${side}x${side}/apps/${SETTINGS_APP_ID}.png)
  set_source_files_properties(${settings_icon} PROPERTIES QT_RESOURCE_ALIAS ${side}.png)
  list(APPEND settings_window_icons ${settings_icon})
endforeach()
qt_add_resources(Settings window_icon PREFIX /appicon FILES ${settings_window_icons})
