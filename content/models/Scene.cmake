# The match scene's models and clips: the footballer's bodies at five levels of detail and their
# variants, the officials' bodies, the third hair, the balls, the small pitch-side meshes and every clip
# of the scene's tables that no behaviour source defines. Included by content/CMakeLists.txt after
# Models.cmake, in its scope.
set(scene_gen ${ELEVEN_CONTENT_DIR}/models/gen)
file(MAKE_DIRECTORY ${scene_gen} ${model_out}/referee_act)
set(footballer ${model_dir}/footballer.txt)
set(kit_layout ${CMAKE_CURRENT_SOURCE_DIR}/kits/layout.txt)
set(action_table ${CMAKE_SOURCE_DIR}/present/ActionNames.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${footballer} ${action_table}
             ${model_dir}/scene_poses.txt ${model_dir}/cutscene_clips.txt ${model_dir}/referee_clips.txt)

# scene_model(KIND SOURCE NAME [ARGS...]): model KIND SOURCE into NAME of res.pak.
function(scene_model kind source name)
  eleven_content_command(OUTPUT ${model_out}/${name}
    COMMAND ${ELEVEN_TOOL_model} ${kind} ${source} ${model_out}/${name} ${ARGN}
    DEPENDS ${ELEVEN_TOOL_model} ${source} ${kit_layout} COMMENT "Building model ${name}" VERBATIM)
  eleven_pack_add(res "${name}" ${model_out}/${name})
endfunction()

# Levels of detail: every body is the footballer source built at its level, detail 4 with the
# source's sides and rings and each lower level with fewer (model --detail), so the face count falls
# from detail 4 to 0 while the figure keeps its shape. Bodies by the detail they are built at
# (Player4.smesh comes from Models.cmake).
set(scene_bodies
  Player0.smesh 0 Player1.smesh 1 Player2.smesh 2 Player3.smesh 3
  Player3_F.smesh 3 Player4_F.smesh 4 Player2_New.smesh 2 Player3_New.smesh 3 Player4_New.smesh 4
  Player3_F_New.smesh 3 Player4_F_New.smesh 4
  GK_mesh_398.smesh 2 GK_mesh_1030.smesh 4 GK_mesh_398_New.smesh 2 GK_mesh_1030_New.smesh 4
  model_low_re.smesh 1)
while(scene_bodies)
  list(POP_FRONT scene_bodies name detail)
  scene_model(smesh ${footballer} ${name} --detail ${detail})
endwhile()
# The assistants: the footballer holding his flag (assistant.txt includes footballer.txt).
foreach(pair "model_low_as_re.smesh;1" "refee_line_high_mesh.smesh;4")
  list(GET pair 0 name)
  list(GET pair 1 detail)
  eleven_content_command(OUTPUT ${model_out}/${name}
    COMMAND ${ELEVEN_TOOL_model} smesh ${model_dir}/assistant.txt ${model_out}/${name} --detail ${detail}
    DEPENDS ${ELEVEN_TOOL_model} ${model_dir}/assistant.txt ${footballer} ${kit_layout} COMMENT "Building model ${name}" VERBATIM)
  eleven_pack_add(res "${name}" ${model_out}/${name})
endforeach()

scene_model(mesh ${model_dir}/hair_2.txt hair_2.mesh)
foreach(name football_360_01-05 football_360_06-12 football_384_13 football_392_14-17)
  scene_model(mesh ${model_dir}/ball.txt ${name}.mesh)
endforeach()
foreach(name football_152_01-05 football_152_06-12 football_184_13 football_184_14-17)
  scene_model(mesh ${model_dir}/ball_low.txt ${name}.mesh)
endforeach()
scene_model(mesh ${model_dir}/camera_big.txt camera_big.mesh)
scene_model(mesh ${model_dir}/corner_pole.txt CornerFlag_1.mesh)
# The pitch-side figures: cameramen, stewards, the dugouts and the dugout with its substitutes.
foreach(n 1 2 3)
  scene_model(mesh ${model_dir}/cameraman_${n}.txt cameraman_${n}.mesh)
endforeach()
foreach(n 1 2)
  scene_model(mesh ${model_dir}/security_sit.txt Security_sit${n}.mesh)
  scene_model(mesh ${model_dir}/security_stand.txt Security_stand${n}.mesh)
endforeach()
foreach(name bench_00 bench_01 bench_02 bench_03 bench_04 bench_05 bench_06 bench_07 bench_08 bench_09 bench_10
             bench_11 bench_12 bench)
  scene_model(mesh ${model_dir}/bench.txt ${name}.mesh)
endforeach()
scene_model(mesh ${model_dir}/benchplayer.txt benchplayer_n1.mesh)
scene_model(smesh ${model_dir}/corner_flag.txt CornerFlag_0.smesh)
scene_model(smesh ${model_dir}/team_flag.txt TeamFlag.smesh)
scene_model(smesh ${model_dir}/trace.txt trace.smesh)
foreach(pair "corner_flag.txt;CornerFlag_0.anim" "team_flag.txt;TeamFlag.anim" "trace.txt;trace.anim")
  list(GET pair 0 skeleton)
  list(GET pair 1 clip)
  eleven_content_command(OUTPUT ${model_out}/${clip}
    COMMAND ${ELEVEN_TOOL_model} anim ${model_dir}/${skeleton} ${model_dir}/small_clips.txt ${clip} ${model_out}/${clip}
    DEPENDS ${ELEVEN_TOOL_model} ${model_dir}/${skeleton} ${model_dir}/small_clips.txt COMMENT "Building clip ${clip}" VERBATIM)
  eleven_pack_add(res "${clip}" ${model_out}/${clip})
endforeach()

# The clips: every named row of the player and referee tables of present/ActionNames.cpp that
# clips.txt does not define, made from the pose library: a clip whose action turns (the table's
# kTurns rows) turns the body by its angle, every other clip is a short cycle over a pose. Clip keys in
# the generated source have their spaces replaced, since the model source splits words at spaces.
file(STRINGS ${action_table} row_lines REGEX "^ +/\\* +[0-9]+ \\*/ \"")
file(STRINGS ${action_table} turn_lines REGEX "^ +\\{-?[0-9]+, \\{")
# clip_names(SOURCE VAR): the NAME of every "clip NAME ..." line of a clip source, into VAR.
function(clip_names source var)
  file(STRINGS ${source} lines REGEX "^clip ")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^clip +([^ ]+).*" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${var} ${names} PARENT_SCOPE)
endfunction()
clip_names(${model_dir}/clips.txt behaviour_clips)
foreach(line IN LISTS turn_lines)
  string(REGEX MATCH "^ +\\{(-?[0-9]+), \\{([-0-9, ]+)\\}" _ "${line}")
  set(degrees ${CMAKE_MATCH_1})
  string(REPLACE "," ";" actions "${CMAKE_MATCH_2}")
  foreach(a IN LISTS actions)
    string(STRIP "${a}" a)
    if(NOT a STREQUAL "-1")
      set(turn_${a} ${degrees})
    endif()
  endforeach()
endforeach()
file(READ ${model_dir}/scene_poses.txt scene_source)
# The cut-scene clips authored in cutscene_clips.txt take the place of generated ones of the same key.
file(READ ${model_dir}/cutscene_clips.txt cutscene_source)
string(APPEND scene_source "\n${cutscene_source}\n")
clip_names(${model_dir}/cutscene_clips.txt cutscene_keys)
# So do the officials' clips authored in referee_clips.txt.
file(READ ${model_dir}/referee_clips.txt referee_source)
string(APPEND scene_source "\n${referee_source}\n")
clip_names(${model_dir}/referee_clips.txt referee_keys)
list(APPEND cutscene_keys ${referee_keys})
string(APPEND scene_source "\n# Generated clips.\n")
set(scene_clip_names)
set(row 0)
foreach(line IN LISTS row_lines)
  string(REGEX MATCH "\"([^\"]*)\"" _ "${line}")
  set(name "${CMAKE_MATCH_1}")
  if(row LESS 314)
    set(folder act)
    set(turn "${turn_${row}}")
  else()
    set(folder referee_act)
    set(turn "")
  endif()
  math(EXPR row "${row} + 1")
  if(name STREQUAL "" OR "${name}" IN_LIST behaviour_clips OR "${folder}/${name}" IN_LIST scene_clip_names)
    continue()
  endif()
  list(APPEND scene_clip_names "${folder}/${name}")
  string(REPLACE " " "_" key "${folder}/${name}")
  if("${key}" IN_LIST cutscene_keys)
    continue()
  endif()
  # A mirrored twin ("_FLIP") of a generated clip is made from it by the model tool's mirror form.
  string(REGEX REPLACE "_FLIP\\.anim$" ".anim" mirrored "${name}")
  string(REPLACE " " "_" mirrored_key "${folder}/${mirrored}")
  if(NOT mirrored STREQUAL name AND "${folder}/${mirrored}" IN_LIST scene_clip_names)
    string(APPEND scene_source "clip ${key} mirror ${mirrored_key}\n")
  elseif(turn AND NOT turn STREQUAL "0")
    string(APPEND scene_source "clip ${key} sequence 9\n  at 0 scene_stand\n  at 8 scene_turn_${turn}\n")
  else()
    string(APPEND scene_source "clip ${key} cycle 9 scene_stand\n  swing Bip01_Spine x 6 0\n"
                               "  swing Bip01_L_UpperArm x 20 0\n  swing Bip01_R_UpperArm x -20 0\n")
  endif()
endforeach()
set(scene_clips_source ${scene_gen}/scene_clips.txt)
file(CONFIGURE OUTPUT ${scene_clips_source} CONTENT "${scene_source}" @ONLY)
foreach(path IN LISTS scene_clip_names)
  string(REPLACE " " "_" key "${path}")
  eleven_content_command(OUTPUT "${model_out}/${path}"
    COMMAND ${ELEVEN_TOOL_model} anim ${footballer} ${scene_clips_source} "${key}" "${model_out}/${path}"
    DEPENDS ${ELEVEN_TOOL_model} ${footballer} ${scene_clips_source} COMMENT "Building clip ${path}" VERBATIM)
  eleven_pack_add(res "${path}" "${model_out}/${path}")
endforeach()

# The bench coaches: three looks (the same body, dressed by their textures) at three levels of detail,
# and their 27 clips from coach_clips.txt, keyed coach_act/<clip>.
file(MAKE_DIRECTORY ${model_out}/coach_act)
set(coach_source ${model_dir}/coach.txt)
set(coach_clips ${model_dir}/coach_clips.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${coach_clips})
foreach(look 1 2 3)
  scene_model(smesh ${coach_source} Coach${look}_lower.smesh --detail 1)
  scene_model(smesh ${coach_source} Coach${look}.smesh --detail 3)
  scene_model(smesh ${coach_source} Coach${look}_high.smesh --detail 4)
endforeach()
clip_names(${coach_clips} coach_clip_keys)
foreach(key IN LISTS coach_clip_keys)
  eleven_content_command(OUTPUT "${model_out}/${key}"
    COMMAND ${ELEVEN_TOOL_model} anim ${coach_source} ${coach_clips} "${key}" "${model_out}/${key}"
    DEPENDS ${ELEVEN_TOOL_model} ${coach_source} ${coach_clips} COMMENT "Building clip ${key}" VERBATIM)
  eleven_pack_add(res "${key}" "${model_out}/${key}")
endforeach()

# The close-up fans: five bodies on one skeleton, their hair and caps (hung on the head by the scene), and
# their 13 clips from fan_clips.txt, keyed audiences/<clip>.
file(MAKE_DIRECTORY ${model_out}/audiences)
set(fan_clips ${model_dir}/fan_clips.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fan_clips})
foreach(pair "fan_man.txt;andience_high_mesh_man.smesh" "fan_man_horn.txt;andience_high_mesh_man_with_horn.smesh"
             "fan_woman.txt;andience_high_mesh_women_1.smesh" "fan_woman_2.txt;andience_high_mesh_women_2.smesh"
             "fan_woman_3.txt;andience_high_mesh_women_3.smesh")
  list(GET pair 0 source)
  list(GET pair 1 name)
  eleven_content_command(OUTPUT ${model_out}/audiences/${name}
    COMMAND ${ELEVEN_TOOL_model} smesh ${model_dir}/${source} ${model_out}/audiences/${name} --detail 4
    DEPENDS ${ELEVEN_TOOL_model} ${model_dir}/${source} ${model_dir}/fan_man.txt ${model_dir}/fan_woman.txt
    COMMENT "Building model audiences/${name}" VERBATIM)
  eleven_pack_add(res "audiences/${name}" ${model_out}/audiences/${name})
endforeach()
foreach(pair "fan_hair_women_1.txt;andience_women_hair1.mesh" "fan_hair_women_2.txt;andience_women_hair2.mesh"
             "fan_hair_women_3.txt;andience_women_hair3.mesh" "fan_hair_men.txt;andience_men_hair.mesh"
             "fan_cap_1.txt;andience_cap1.mesh" "fan_cap_2.txt;andience_cap2.mesh" "fan_cap_3.txt;andience_cap3.mesh"
             "fan_cap_4.txt;andience_cap4.mesh")
  list(GET pair 0 source)
  list(GET pair 1 name)
  scene_model(mesh ${model_dir}/${source} audiences/${name})
endforeach()
# The men's clips (horn, dance, happy, mad, boo, idle) on the man's skeleton, the women's on hers.
clip_names(${fan_clips} fan_clip_keys)
foreach(key IN LISTS fan_clip_keys)
  if(key MATCHES "woman")
    set(skeleton ${model_dir}/fan_woman.txt)
  else()
    set(skeleton ${model_dir}/fan_man.txt)
  endif()
  eleven_content_command(OUTPUT "${model_out}/${key}"
    COMMAND ${ELEVEN_TOOL_model} anim ${skeleton} ${fan_clips} "${key}" "${model_out}/${key}"
    DEPENDS ${ELEVEN_TOOL_model} ${skeleton} ${fan_clips} COMMENT "Building clip ${key}" VERBATIM)
  eleven_pack_add(res "${key}" "${model_out}/${key}")
endforeach()
