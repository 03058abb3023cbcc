# The match's AI data: the aidata tool writes "form.bin", "formationtactic.bin" and "ai.bin" of
# "res.pak" from the readable source ai/ai.txt. Included by content/CMakeLists.txt.
set(ai_source ${CMAKE_CURRENT_SOURCE_DIR}/ai/ai.txt)
set(ai_out_dir ${ELEVEN_CONTENT_DIR}/ai)
file(MAKE_DIRECTORY ${ai_out_dir})
add_custom_command(OUTPUT ${ai_out_dir}/form.bin ${ai_out_dir}/formationtactic.bin ${ai_out_dir}/ai.bin
  COMMAND aidata build ${ai_source} ${ai_out_dir}
  DEPENDS aidata ${ai_source}
  COMMENT "Building the match's AI data" VERBATIM)
foreach(name form.bin formationtactic.bin ai.bin)
  eleven_pack_add(res "${name}" ${ai_out_dir}/${name})
endforeach()
