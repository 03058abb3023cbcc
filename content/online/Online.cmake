# The online services' bootstrap file, copied loose into the assets folder: the game id and the
# configuration host. The host uses the reserved ".invalid" domain, which the client refuses before
# any lookup, so no request leaves the machine until a real host is written here. Included by
# content/CMakeLists.txt.
set(oconf_source ${CMAKE_CURRENT_SOURCE_DIR}/online/oconf.bar)
add_custom_command(OUTPUT ${ELEVEN_ASSETS_DIR}/oconf.bar
  COMMAND ${CMAKE_COMMAND} -E copy ${oconf_source} ${ELEVEN_ASSETS_DIR}/oconf.bar
  DEPENDS ${oconf_source}
  COMMENT "Copying the online bootstrap file" VERBATIM)
add_custom_target(online_bootstrap ALL DEPENDS ${ELEVEN_ASSETS_DIR}/oconf.bar)
