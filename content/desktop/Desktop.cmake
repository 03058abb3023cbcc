# The desktop entry and its icon for an installed game: the icon is the still frame of icon.clip,
# drawn by the video tool at build time. Included by content/CMakeLists.txt.
set(icon_clip ${CMAKE_CURRENT_SOURCE_DIR}/desktop/icon.clip)
set(icon_png ${ELEVEN_CONTENT_DIR}/desktop/eleven.png)
eleven_content_command(OUTPUT ${icon_png}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ELEVEN_CONTENT_DIR}/desktop
  COMMAND ${ELEVEN_TOOL_eleven-video} --font-dir ${ELEVEN_VIDEO_FONT_DIR} --still 0 ${icon_clip} ${icon_png}
  DEPENDS ${ELEVEN_TOOL_eleven-video} ${icon_clip} ${ELEVEN_VIDEO_FONT_DIR}/DejaVuSans-Bold.ttf
  COMMENT "Drawing the desktop icon" VERBATIM)
add_custom_target(desktop_icon ALL DEPENDS ${icon_png})

# cmake --install: the content under share/eleven (where the installed game looks first), the entry
# under share/applications with the installed game's path, the icon under share/icons.
install(DIRECTORY ${ELEVEN_ASSETS_DIR}/ DESTINATION share/eleven)
install(FILES ${icon_png} DESTINATION share/icons/hicolor/128x128/apps)
set(desktop_in ${CMAKE_CURRENT_SOURCE_DIR}/desktop/eleven.desktop.in)
install(CODE "
  set(ELEVEN_EXEC \"\${CMAKE_INSTALL_PREFIX}/bin/eleven\")
  configure_file(\"${desktop_in}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/eleven.desktop\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/eleven.desktop\")")
