# The splash screen's picture: the still frame of splash.clip, drawn by the video tool as a PNG and
# made "splash_noe.gtx" of "res.pak" by the image tool. Korean is never offered, so "splash_kor"
# has no picture. Included by content/CMakeLists.txt (the pack rules need the outputs in its scope).
set(splash_clip ${CMAKE_CURRENT_SOURCE_DIR}/video/splash.clip)
set(splash_png ${ELEVEN_CONTENT_DIR}/images/splash_noe.png)
set(splash_gtx ${ELEVEN_CONTENT_DIR}/images/splash_noe.gtx)
eleven_content_command(OUTPUT ${splash_gtx}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ELEVEN_CONTENT_DIR}/images
  COMMAND ${ELEVEN_TOOL_eleven-video} --font-dir ${ELEVEN_VIDEO_FONT_DIR} --still 0 ${splash_clip} ${splash_png}
  COMMAND ${ELEVEN_TOOL_image} rgb565 top-down ${splash_png} ${splash_gtx}
  DEPENDS ${ELEVEN_TOOL_eleven-video} ${ELEVEN_TOOL_image} ${splash_clip} ${ELEVEN_VIDEO_FONT_DIR}/DejaVuSans-Bold.ttf
  COMMENT "Drawing the splash picture" VERBATIM)
eleven_pack_add(res "splash_noe.gtx" ${splash_gtx})
