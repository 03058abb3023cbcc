# Stadiums: the stadium tool builds every stadium part, lightmap, grass tile, sky, the pitch lines, the goal
# cage, the advert boards and the figures' shadows from the descriptions in stadiums/ into "res.pak". Included by
# content/CMakeLists.txt, in its scope. The list of outputs below follows what the tool writes.
set(stadium_src ${CMAKE_CURRENT_SOURCE_DIR}/stadiums)
set(stadium_out ${ELEVEN_CONTENT_DIR}/stadiums)
file(GLOB stadium_sources CONFIGURE_DEPENDS ${stadium_src}/stadium_*.txt ${stadium_src}/crowd.txt ${stadium_src}/pitchside.txt)
set(stadium_files "")
foreach(n RANGE 0 16)
  string(LENGTH "${n}" digits)
  if(digits EQUAL 1)
    set(nn "0${n}")
  else()
    set(nn "${n}")
  endif()
  if(n EQUAL 8 OR n EQUAL 12)
    list(APPEND stadium_files stadium/Stadium_${nn}.mesh stadium/Stadium_${nn}_Dark.mesh stadium/Stadium_${nn}_Night.mesh
         pvr/stadium_${nn}A.pvr pvr/stadium_${nn}A_Dark.pvr pvr/stadium_${nn}A_night.pvr
         pvr/stadium_${nn}B.pvr pvr/stadium_${nn}B_Dark.pvr pvr/stadium_${nn}B_night.pvr)
    continue()
  endif()
  foreach(part A B C D E F O P J K L M N)
    list(APPEND stadium_files stadium/stadium_${nn}_${part}.mesh)
  endforeach()
  foreach(part A B C D E)
    list(APPEND stadium_files stadium/stadium_${nn}_${part}_LM.mesh)
  endforeach()
  foreach(word Day Cloud Night)
    list(APPEND stadium_files pvr/Stadium_${nn}_LM_${word}.pvr)
  endforeach()
  list(APPEND stadium_files pvr/Stadium_${nn}A.pvr)
  if(n EQUAL 16)
    list(APPEND stadium_files pvr/Stadium_16D.pvr)
  elseif(n EQUAL 4)
    list(APPEND stadium_files pvr/Stadium_04B.pvr pvr/Stadium_04c.pvr pvr/Stadium_04F.pvr pvr/Stadium_04K.pvr)
  else()
    list(APPEND stadium_files pvr/Stadium_${nn}B.pvr pvr/Stadium_${nn}C_noe.pvr pvr/Stadium_${nn}F.pvr
         pvr/Stadium_${nn}K.pvr)
  endif()
endforeach()
foreach(n RANGE 1 21)
  list(APPEND stadium_files pvr/BGTile_${n}.pvr)
endforeach()
list(APPEND stadium_files pvr/Stadium_Day_sky.pvr pvr/Stadium_Cloud_sky.pvr pvr/Stadium_Night_sky.pvr SkyBox.mesh
     stadium/PGLines.mesh Cage.mesh stadium/stadium_10_G.mesh Lign_NM.gtx Lign_DOT_NM.gtx Lign_SN.gtx
     Lign_DOT_SN.gtx PShadow2.gtx BallShadow.gtx pvr/snow.pvr pvr/Net.pvr pvr/confetti.pvr pvr/firework.pvr pvr/Adv01_noe.pvr pvr/Stadium_10G_RM.pvr pvr/Stadium_04G_BAR.pvr Audience_Palette.gtx CameraLayout_Entrance.bin
     PitchSide.gtx benchplayer_n1.gtx benchplayer_n2.gtx benchplayer_n3.gtx benchplayer_n4.gtx giantscreen.mesh
     giantscreen.gtx Stadium.gtx Stadium_01.gtx Stadium_02.gtx)
set(stadium_outputs "")
eleven_pack_add_made(res ${stadium_out} stadium_outputs ${stadium_files})
eleven_content_command(OUTPUT ${stadium_outputs}
  COMMAND ${ELEVEN_TOOL_stadium} --quiet ${stadium_src} ${stadium_out}
  DEPENDS ${ELEVEN_TOOL_stadium} ${stadium_sources}
  COMMENT "Generating the stadiums" VERBATIM)
