# The sound content, from the one cue list sound/cues.txt and the database sources: the C++ cue and
# name-clip tables the audio library compiles (soundtable), and the sound pack (soundpak: music,
# effects, crowd and chants synthesised from the recipes and sound/styles.txt, commentary and name
# clips spoken by the espeak-ng program), stored where the game opens "app/native/Data/sound.pack":
# the assets folder. Included by content/CMakeLists.txt.
set(sound_tables ${CMAKE_BINARY_DIR}/generated/audio/SoundTables.inc)
eleven_content_command(OUTPUT ${sound_tables}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/audio
  COMMAND ${ELEVEN_TOOL_soundtable} --quiet ${CMAKE_CURRENT_SOURCE_DIR}/sound ${CMAKE_CURRENT_SOURCE_DIR}/db ${sound_tables}
  DEPENDS ${ELEVEN_TOOL_soundtable} ${CMAKE_CURRENT_SOURCE_DIR}/sound/cues.txt ${db_sources}
  COMMENT "Making the sound cue and name-clip tables" VERBATIM)
add_custom_target(sound_tables DEPENDS ${sound_tables})

option(ELEVEN_SOUND_NAMES "Speak the team and footballer name clips into the sound pack" ON)
set(sound_sources ${CMAKE_CURRENT_SOURCE_DIR}/sound/cues.txt ${CMAKE_CURRENT_SOURCE_DIR}/sound/styles.txt)
set(sound_pack ${ELEVEN_ASSETS_DIR}/sound.pack)
set(sound_options "")
if(NOT ELEVEN_SOUND_NAMES)
  set(sound_options --no-names)
endif()
# The pack is remade when what makes it changes (the sources, the cue table, the synthesisers and pack
# writer, the database reader, the tool's build command), not whenever soundpak is relinked: soundpak
# also links the sound engine, whose pack reader and decoders it checks packs with, and a change there
# does not change a byte of the pack.
# With the tools of another build, their soundpak stands for what makes the pack.
if(ELEVEN_CONTENT_TOOLS_BUILD)
  set(sound_pack_code ${ELEVEN_TOOL_soundpak})
else()
  set(sound_pack_code $<TARGET_FILE:eleven_soundsrc> $<TARGET_FILE:eleven_dbgen>)
endif()
eleven_content_command(OUTPUT ${sound_pack}
  COMMAND ${ELEVEN_TOOL_soundpak} --quiet build ${sound_pack} ${CMAKE_CURRENT_SOURCE_DIR}/sound --db ${CMAKE_CURRENT_SOURCE_DIR}/db
          --jobs 2 ${sound_options}
  DEPENDS ${sound_sources} ${db_sources} ${sound_tables} ${CMAKE_SOURCE_DIR}/tools/soundpak/SoundPakTool.cpp
          ${sound_pack_code}
  COMMENT "Building the sound pack" VERBATIM)
add_custom_target(sound_pack ALL DEPENDS ${sound_pack})
if(NOT ELEVEN_CONTENT_TOOLS_BUILD)
  add_dependencies(sound_pack soundpak)
endif()
