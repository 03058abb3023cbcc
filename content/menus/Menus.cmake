# The menu layout points and touch regions: the menulayout tool writes "MenuLayout_480_320.bin" and
# "MenuLayout_480_360.bin" (packed into "res.pak") and "touch_320_480.db" (loose in the assets folder,
# where ".db" names are read) from the sources in menus/. Included by content/CMakeLists.txt.
set(menus_source_dir ${CMAKE_CURRENT_SOURCE_DIR}/menus)
set(menus_out_dir ${ELEVEN_CONTENT_DIR}/menus)
file(MAKE_DIRECTORY ${menus_out_dir})
set(menus_sources ${menus_source_dir}/layout_480_320.txt ${menus_source_dir}/layout_480_360.txt
    ${menus_source_dir}/touch.txt)
eleven_content_command(OUTPUT ${menus_out_dir}/MenuLayout_480_320.bin ${menus_out_dir}/MenuLayout_480_360.bin
                          ${menus_out_dir}/touch_320_480.db
  COMMAND ${ELEVEN_TOOL_menulayout} build ${menus_source_dir} ${menus_out_dir}
  DEPENDS ${ELEVEN_TOOL_menulayout} ${menus_sources}
  COMMENT "Building the menu layout and touch regions" VERBATIM)
eleven_pack_add(res "MenuLayout_480_320.bin" ${menus_out_dir}/MenuLayout_480_320.bin)
eleven_pack_add(res "MenuLayout_480_360.bin" ${menus_out_dir}/MenuLayout_480_360.bin)
add_custom_command(OUTPUT ${ELEVEN_ASSETS_DIR}/touch_320_480.db
  COMMAND ${CMAKE_COMMAND} -E copy ${menus_out_dir}/touch_320_480.db ${ELEVEN_ASSETS_DIR}/touch_320_480.db
  DEPENDS ${menus_out_dir}/touch_320_480.db
  COMMENT "Copying the touch regions" VERBATIM)
add_custom_target(menu_touch ALL DEPENDS ${ELEVEN_ASSETS_DIR}/touch_320_480.db)
