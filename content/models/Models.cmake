# Models and clips: the model tool builds the footballer, his hair, the ball, the trophy cabinet's cups and
# the footballer's clips from the sources in models/ into "res.pak". Included by content/CMakeLists.txt, in its scope.
set(model_dir ${CMAKE_CURRENT_SOURCE_DIR}/models)
set(model_out ${ELEVEN_CONTENT_DIR}/models)
file(MAKE_DIRECTORY ${model_out} ${model_out}/act)

eleven_content_command(OUTPUT ${model_out}/Player4.smesh
  COMMAND ${ELEVEN_TOOL_model} smesh ${model_dir}/footballer.txt ${model_out}/Player4.smesh
  DEPENDS ${ELEVEN_TOOL_model} ${model_dir}/footballer.txt ${CMAKE_CURRENT_SOURCE_DIR}/kits/layout.txt
  COMMENT "Building model Player4.smesh" VERBATIM)
eleven_pack_add(res "Player4.smesh" ${model_out}/Player4.smesh)

foreach(name hair_0 hair_1 hair_2 ball)
  eleven_content_command(OUTPUT ${model_out}/${name}.mesh
    COMMAND ${ELEVEN_TOOL_model} mesh ${model_dir}/${name}.txt ${model_out}/${name}.mesh
    DEPENDS ${ELEVEN_TOOL_model} ${model_dir}/${name}.txt ${CMAKE_CURRENT_SOURCE_DIR}/kits/layout.txt
    COMMENT "Building model ${name}.mesh" VERBATIM)
  eleven_pack_add(res "${name}.mesh" ${model_out}/${name}.mesh)
endforeach()

# The kit menu's two shirt cuts, "Strip.mesh" and "Strip_New.mesh".
foreach(pair "strip;Strip" "strip_new;Strip_New")
  list(GET pair 0 src)
  list(GET pair 1 name)
  eleven_content_command(OUTPUT ${model_out}/${name}.mesh
    COMMAND ${ELEVEN_TOOL_model} mesh ${model_dir}/${src}.txt ${model_out}/${name}.mesh
    DEPENDS ${ELEVEN_TOOL_model} ${model_dir}/${src}.txt ${CMAKE_CURRENT_SOURCE_DIR}/kits/layout.txt
    COMMENT "Building model ${name}.mesh" VERBATIM)
  eleven_pack_add(res "${name}.mesh" ${model_out}/${name}.mesh)
endforeach()

# The trophy cabinet's cups "00.mesh" to "25.mesh": turned profiles (models/cups).
foreach(n RANGE 0 25)
  string(LENGTH "${n}" digits)
  if(digits EQUAL 1)
    set(n "0${n}")
  endif()
  eleven_content_command(OUTPUT ${model_out}/${n}.mesh
    COMMAND ${ELEVEN_TOOL_model} mesh ${model_dir}/cups/${n}.txt ${model_out}/${n}.mesh
    DEPENDS ${ELEVEN_TOOL_model} ${model_dir}/cups/${n}.txt
    COMMENT "Building model ${n}.mesh" VERBATIM)
  eleven_pack_add(res "${n}.mesh" ${model_out}/${n}.mesh)
endforeach()

# Every "clip NAME" of clips.txt becomes "act/NAME"; the behaviours' key-frame records measured on them
# become "act/KeyFrameInfo.dat".
file(STRINGS ${model_dir}/clips.txt clip_lines REGEX "^clip ")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${model_dir}/clips.txt)
set(clip_files)
foreach(line IN LISTS clip_lines)
  string(REGEX REPLACE "^clip +([^ ]+).*" "\\1" clip "${line}")
  list(APPEND clip_files ${model_out}/act/${clip})
  eleven_content_command(OUTPUT ${model_out}/act/${clip}
    COMMAND ${ELEVEN_TOOL_model} anim ${model_dir}/footballer.txt ${model_dir}/clips.txt ${clip} ${model_out}/act/${clip}
    DEPENDS ${ELEVEN_TOOL_model} ${model_dir}/footballer.txt ${model_dir}/clips.txt COMMENT "Building clip ${clip}" VERBATIM)
  eleven_pack_add(res "act/${clip}" ${model_out}/act/${clip})
endforeach()

eleven_content_command(OUTPUT ${model_out}/act/KeyFrameInfo.dat
  COMMAND ${ELEVEN_TOOL_keyframes} build ${model_dir}/keyframes.txt ${model_dir}/clips.txt ${model_out}/Player4.smesh
          ${model_out}/act ${model_out}/act/KeyFrameInfo.dat
  DEPENDS ${ELEVEN_TOOL_keyframes} ${model_dir}/keyframes.txt ${model_dir}/clips.txt ${model_out}/Player4.smesh ${clip_files}
  COMMENT "Building KeyFrameInfo.dat" VERBATIM)
eleven_pack_add(res "act/KeyFrameInfo.dat" ${model_out}/act/KeyFrameInfo.dat)

# Both feet of every clip frame, which the leg choice of the footballers reads.
eleven_content_command(OUTPUT ${model_out}/act/FootPoses.dat
  COMMAND ${ELEVEN_TOOL_keyframes} feet ${model_dir}/clips.txt ${model_out}/Player4.smesh ${model_out}/act ${model_out}/act/FootPoses.dat
  DEPENDS ${ELEVEN_TOOL_keyframes} ${model_dir}/clips.txt ${model_out}/Player4.smesh ${clip_files}
  COMMENT "Building FootPoses.dat" VERBATIM)
eleven_pack_add(res "act/FootPoses.dat" ${model_out}/act/FootPoses.dat)
