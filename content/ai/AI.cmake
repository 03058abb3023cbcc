# The match's AI data: the aidata tool writes "form.bin", "formationtactic.bin" and "ai.bin" of "res.pak"
# from the readable source ai/ai.txt. Included by content/CMakeLists.txt.
set(ai_source ${CMAKE_CURRENT_SOURCE_DIR}/ai/ai.txt)
set(ai_out_dir ${ELEVEN_CONTENT_DIR}/ai)
file(MAKE_DIRECTORY ${ai_out_dir})
set(ai_outputs "")
eleven_pack_add_made(res ${ai_out_dir} ai_outputs form.bin formationtactic.bin ai.bin)
eleven_content_command(OUTPUT ${ai_outputs}
  COMMAND ${ELEVEN_TOOL_aidata} build ${ai_source} ${ai_out_dir}
  DEPENDS ${ELEVEN_TOOL_aidata} ${ai_source}
  COMMENT "Building the match's AI data" VERBATIM)
