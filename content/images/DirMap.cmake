# The pad's direction map: images/DirMap.txt becomes "DirMap.gtx" of "res.pak", made by the dirmap
# tool. Included by content/CMakeLists.txt, in its scope.
set(dirmap_source ${CMAKE_CURRENT_SOURCE_DIR}/images/DirMap.txt)
set(dirmap_output ${ELEVEN_CONTENT_DIR}/images/DirMap.gtx)
eleven_content_command(OUTPUT ${dirmap_output}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ELEVEN_CONTENT_DIR}/images
  COMMAND ${ELEVEN_TOOL_dirmap} ${dirmap_source} ${dirmap_output}
  DEPENDS ${ELEVEN_TOOL_dirmap} ${dirmap_source}
  COMMENT "Building the direction map DirMap.gtx" VERBATIM)
eleven_pack_add(res "DirMap.gtx" ${dirmap_output})
