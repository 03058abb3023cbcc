# The game's sprites: every description NAME.sprite under sprites/ becomes NAME.bsprite and its images
# (NAME.gtx and one NAME<suffix>.gtx a colour variant) of "res.pak", by the sprite tool. Folders keep
# their names ("menu_2011/MenuBG.sprite" gives "menu_2011\MenuBG.bsprite").
# Included by content/CMakeLists.txt (the pack rules need the outputs in its scope).
file(GLOB_RECURSE sprite_descriptions CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/sprites
     ${CMAKE_CURRENT_SOURCE_DIR}/sprites/*.sprite)
foreach(description ${sprite_descriptions})
  string(REGEX REPLACE "\\.sprite$" "" name "${description}")
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/sprites/${description})
  get_filename_component(source_dir ${source} DIRECTORY)
  set(base ${ELEVEN_CONTENT_DIR}/sprites/${name})
  get_filename_component(base_dir ${base} DIRECTORY)
  file(MAKE_DIRECTORY ${base_dir})
  # The pictures and the variant suffixes, read from the description for the build's dependencies.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} image_lines REGEX "^[ \t]*(image|variant)[ \t]")
  set(outputs ${base}.bsprite)
  set(pictures "")
  foreach(line IN LISTS image_lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    separate_arguments(words UNIX_COMMAND "${line}")
    list(GET words 0 kind)
    list(GET words -1 picture)
    list(APPEND pictures ${source_dir}/${picture})
    if(kind STREQUAL "variant")
      list(GET words 1 suffix)
      list(APPEND outputs ${base}${suffix}.gtx)
      eleven_pack_add(res "${name}${suffix}.gtx" ${base}${suffix}.gtx)
    else()
      list(APPEND outputs ${base}.gtx)
      eleven_pack_add(res "${name}.gtx" ${base}.gtx)
    endif()
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND sprite ${source} ${base}
    DEPENDS sprite ${source} ${pictures}
    COMMENT "Building the sprite ${name}" VERBATIM)
  eleven_pack_add(res "${name}.bsprite" ${base}.bsprite)
endforeach()
