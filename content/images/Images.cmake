# Images: each line of images/images.txt (record name, PNG source, format, row order) becomes one file of
# "res.pak", made by the image tool. Included by content/CMakeLists.txt, in its scope.
set(image_list ${CMAKE_CURRENT_SOURCE_DIR}/images/images.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${image_list})
file(STRINGS ${image_list} image_lines REGEX "^[^#]")
foreach(line IN LISTS image_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "content/images/images.txt: \"${line}\" is not \"record source format rows\"")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 source)
  list(GET fields 2 format)
  list(GET fields 3 rows)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/images/${source})
  set(output ${ELEVEN_CONTENT_DIR}/images/${name})
  get_filename_component(output_dir ${output} DIRECTORY)
  # A ".clip" source is drawn at build time: the video tool makes its first frame a PNG, once per clip.
  if(source MATCHES "\\.clip$")
    get_filename_component(clip_name ${source} NAME_WE)
    set(png ${ELEVEN_CONTENT_DIR}/images/drawn/${clip_name}.png)
    if(NOT TARGET_DRAWN_${clip_name})
      set(TARGET_DRAWN_${clip_name} 1)
      file(MAKE_DIRECTORY ${ELEVEN_CONTENT_DIR}/images/drawn)
      eleven_content_command(OUTPUT ${png}
        COMMAND ${ELEVEN_TOOL_eleven-video} --font-dir ${ELEVEN_VIDEO_FONT_DIR} --still 0 ${source} ${png}
        DEPENDS ${ELEVEN_TOOL_eleven-video} ${source} ${ELEVEN_VIDEO_FONT_DIR}/DejaVuSans-Bold.ttf
        COMMENT "Drawing the image picture ${clip_name}" VERBATIM)
    endif()
    set(source ${png})
  endif()
  eleven_content_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${ELEVEN_TOOL_image} ${format} ${rows} ${source} ${output}
    DEPENDS ${ELEVEN_TOOL_image} ${source} ${image_list}
    COMMENT "Building image ${name}" VERBATIM)
  eleven_pack_add(res "${name}" ${output})
endforeach()
