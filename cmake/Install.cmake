# Install rules: the executable in bin/, its resources in share/tilvane/ (found from the
# executable's own folder, so an installed tree still starts after it is moved), the menu
# entry, the AppStream metainfo, the icons and the manual page.
include(GNUInstallDirs)

# The component ID of AppStream, also the name of the desktop entry and of the icons; and
# the home page whose screenshots/ folder holds the pictures the metainfo shows.
set(TILVANE_APP_ID com.example.tilvane CACHE STRING "Reverse-DNS ID of the desktop entry, metainfo and icons")
set(TILVANE_HOMEPAGE https://example.com/tilvane CACHE STRING "Home page; its screenshots/ folder holds the metainfo's pictures")

set(TILVANE_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/tilvane)
file(RELATIVE_PATH data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tilvane)
target_compile_definitions(tilvane_game PRIVATE TILVANE_DATA_FROM_BIN="${data_from_bin}")

install(TARGETS tilvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The resources, with the list of every file an installed tree must hold.
file(GLOB_RECURSE resource_files RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/*)
list(SORT resource_files)
list(JOIN resource_files "\n" resource_list)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/resources.list CONTENT "${resource_list}\n" @ONLY)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res DESTINATION ${TILVANE_DATA_DESTINATION})
install(FILES ${PROJECT_BINARY_DIR}/resources.list DESTINATION ${TILVANE_DATA_DESTINATION})

# The menu entry, metainfo, icons and manual page belong to the desktop build.
if(TILVANE_PLATFORM STREQUAL "desktop")
  add_subdirectory(packaging)
endif()
