# The game's sprites: every description NAME.sprite under sprites/ becomes NAME.bsprite and its images
# (NAME.gtx and one NAME<suffix>.gtx a colour variant) of "res.pak", by the sprite tool. Folders keep
# their names ("menu_2011/MenuBG.sprite" gives "menu_2011\MenuBG.bsprite").
# A picture named as a ".clip" is drawn at build time: the video tool makes the clip's first frame a
# PNG beside the outputs, and the sprite tool reads a copy of the description that names that PNG
# (every picture of such a description is a clip). Included by content/CMakeLists.txt (the pack rules
# need the outputs in its scope).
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
  set(drawn 0)
  set(read ${source})
  foreach(line IN LISTS image_lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    separate_arguments(words UNIX_COMMAND "${line}")
    list(GET words 0 kind)
    list(GET words -1 picture)
    if(picture MATCHES "\\.clip$")
      string(REGEX REPLACE "\\.clip$" ".png" png "${base_dir}/${picture}")
      eleven_content_command(OUTPUT ${png}
        COMMAND ${ELEVEN_TOOL_eleven-video} --font-dir ${ELEVEN_VIDEO_FONT_DIR} --still 0 ${source_dir}/${picture} ${png}
        DEPENDS ${ELEVEN_TOOL_eleven-video} ${source_dir}/${picture} ${ELEVEN_VIDEO_FONT_DIR}/DejaVuSans-Bold.ttf
        COMMENT "Drawing the picture of the sprite ${name}" VERBATIM)
      list(APPEND pictures ${png})
      math(EXPR drawn "${drawn} + 1")
    else()
      list(APPEND pictures ${source_dir}/${picture})
    endif()
    if(kind STREQUAL "variant")
      list(GET words 1 suffix)
      list(APPEND outputs ${base}${suffix}.gtx)
      eleven_pack_add(res "${name}${suffix}.gtx" ${base}${suffix}.gtx)
    else()
      list(APPEND outputs ${base}.gtx)
      eleven_pack_add(res "${name}.gtx" ${base}.gtx)
    endif()
  endforeach()
  if(drawn GREATER 0)
    list(LENGTH image_lines picture_count)
    if(NOT drawn EQUAL picture_count)
      message(FATAL_ERROR "content: ${description} mixes drawn (.clip) and PNG pictures")
    endif()
    file(READ ${source} text)
    string(REGEX REPLACE "\\.clip([ \t]*(#[^\n]*)?\n)" ".png\\1" text "${text}")
    set(read ${base}.drawn.sprite)
    file(GENERATE OUTPUT ${read} CONTENT "${text}")
  endif()
  eleven_content_command(OUTPUT ${outputs}
    COMMAND ${ELEVEN_TOOL_sprite} ${read} ${base}
    DEPENDS ${ELEVEN_TOOL_sprite} ${source} ${read} ${pictures}
    COMMENT "Building the sprite ${name}" VERBATIM)
  eleven_pack_add(res "${name}.bsprite" ${base}.bsprite)
endforeach()
