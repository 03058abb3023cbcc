# The sound pack: every cue of sound/cues.txt made by the soundpak tool (music, effects, crowd and
# chants synthesised from the recipes and sound/styles.txt, commentary and name clips spoken by the
# espeak-ng program) into the stored pack the game opens as "app/native/Data/sound.pack", which maps to
# the assets folder. The C++ cue and name tables come from the same sources (audio/CMakeLists.txt runs
# soundtable). Included by content/CMakeLists.txt.
option(ELEVEN_SOUND_NAMES "Speak the team and footballer name clips into the sound pack" ON)
set(sound_sources ${CMAKE_CURRENT_SOURCE_DIR}/sound/cues.txt ${CMAKE_CURRENT_SOURCE_DIR}/sound/styles.txt)
set(sound_pack ${ELEVEN_ASSETS_DIR}/sound.pack)
set(sound_options "")
if(NOT ELEVEN_SOUND_NAMES)
  set(sound_options --no-names)
endif()
add_custom_command(OUTPUT ${sound_pack}
  COMMAND soundpak build ${sound_pack} ${CMAKE_CURRENT_SOURCE_DIR}/sound --db ${CMAKE_CURRENT_SOURCE_DIR}/db
          --jobs 2 ${sound_options}
  DEPENDS soundpak ${sound_sources} ${db_sources}
  COMMENT "Building the sound pack" VERBATIM)
add_custom_target(sound_pack ALL DEPENDS ${sound_pack})
