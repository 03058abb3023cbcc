# The team flags: the flagatlas tool draws "flag_allbig.gtx" and "cup_all1.gtx" (and their half-size
# "flag_all.gtx" and "cup_all.gtx") of "res.pak" from the
# flag descriptions in flags/ for the teams of the database sources in db/. Included by
# content/CMakeLists.txt (after the database rules, whose source list it reuses).
file(GLOB flag_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/flags/*.txt)
set(flags_out_dir ${ELEVEN_CONTENT_DIR}/flags)
file(MAKE_DIRECTORY ${flags_out_dir})
eleven_content_command(OUTPUT ${flags_out_dir}/flag_allbig.gtx ${flags_out_dir}/cup_all1.gtx ${flags_out_dir}/flag_all.gtx
         ${flags_out_dir}/cup_all.gtx
  COMMAND ${ELEVEN_TOOL_flagatlas} ${CMAKE_CURRENT_SOURCE_DIR} ${flags_out_dir}
  DEPENDS ${ELEVEN_TOOL_flagatlas} ${flag_sources} ${db_sources}
  COMMENT "Drawing the team flag atlases" VERBATIM)
eleven_pack_add(res "flag_allbig.gtx" ${flags_out_dir}/flag_allbig.gtx)
eleven_pack_add(res "cup_all1.gtx" ${flags_out_dir}/cup_all1.gtx)
# The match scene's half-size atlases (the giant screens and the flag rows cut their flags from them).
eleven_pack_add(res "flag_all.gtx" ${flags_out_dir}/flag_all.gtx)
eleven_pack_add(res "cup_all.gtx" ${flags_out_dir}/cup_all.gtx)
