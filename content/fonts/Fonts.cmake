# The fonts, drawn by the font tool with FreeType from Debian's font packages: the six bitmap fonts of
# the menus and HUD and the two team fonts as sprites, and the Chinese glyph sheet with its metrics.
# Included by content/CMakeLists.txt (the pack rules need the outputs in its scope).
find_file(ELEVEN_FONT_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
find_file(ELEVEN_FONT_SANS_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
find_file(ELEVEN_FONT_MONO_BOLD DejaVuSansMono-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH REQUIRED)
find_file(ELEVEN_FONT_CJK wqy-microhei.ttc PATHS /usr/share/fonts/truetype/wqy NO_DEFAULT_PATH REQUIRED)
file(MAKE_DIRECTORY ${ELEVEN_CONTENT_DIR}/fonts/menu_2011)

# eleven_latin_font(NAME TTF PIXEL_SIZE RRGGBB): NAME.bsprite and NAME.gtx of "res.pak".
function(eleven_latin_font name ttf size colour)
  set(base ${ELEVEN_CONTENT_DIR}/fonts/${name})
  eleven_content_command(OUTPUT ${base}.bsprite ${base}.gtx
    COMMAND ${ELEVEN_TOOL_font} latin ${ttf} ${size} ${colour} ${base}
    DEPENDS ${ELEVEN_TOOL_font} ${ttf}
    COMMENT "Drawing the font ${name}" VERBATIM)
  eleven_pack_add(res "${name}.bsprite" ${base}.bsprite)
  eleven_pack_add(res "${name}.gtx" ${base}.gtx)
endfunction()

# The menu fonts are drawn at their name's size on the 480x320 design grid scaled to the screen
# (x 2.1333), which gives the blanks of 12 to 18 pixels the fonts use their natural proportion; the
# HUD font "font_11" draws at scale 1.0 with a 6-pixel blank.
eleven_latin_font(font_11 ${ELEVEN_FONT_SANS} 16 FFFFFF)
eleven_latin_font(menu_2011/font_11 ${ELEVEN_FONT_SANS} 23 FFFFFF)
eleven_latin_font(menu_2011/font_14 ${ELEVEN_FONT_SANS} 30 FFFFFF)
eleven_latin_font(menu_2011/font_16 ${ELEVEN_FONT_SANS} 34 FFFFFF)
eleven_latin_font(menu_2011/font_18 ${ELEVEN_FONT_SANS} 38 FFFFFF)
eleven_latin_font(menu_2011/font_18_black ${ELEVEN_FONT_SANS} 38 101010)
# The team fonts of the kit code.
eleven_latin_font(menu_2011/font_11_RM ${ELEVEN_FONT_SANS_BOLD} 23 FFFFFF)
eleven_latin_font(menu_2011/font_11_BS ${ELEVEN_FONT_MONO_BOLD} 23 FFFFFF)

# The Chinese glyph font: a sheet a style, drawn at the screen's size as the menu fonts are, so a
# Chinese label stands as tall as a Latin one of its font: the small style serves the 11-size fonts
# (a Chinese glyph's ink about as tall as the menu font_11's capitals), the middle style font_14,
# font_16 and font_18_black, the large style font_18. Each glyph's ink (rows 3 down to the cell's
# bottom) fits the style's line step, which the glyph font takes from the cell's height, so wrapped
# lines never overlap. Sheets keep only the glyphs' coverage, a byte a pixel: 1024x1024, 1024x1024
# and 2048x1024, 4 MiB in all (the sheets drawn at the 480x320 grid's sizes were 6 MiB of RGBA for
# glyphs half as tall). Glyphs and their order come from the glyph list the text tool also reads.
# Japanese and Korean are never offered, so they have no sheets.
# eleven_cn_font(NAME PIXEL_SIZE CELL_W CELL_H): NAME.gtx and NAME.bin of "res.pak".
function(eleven_cn_font name size cellW cellH)
  set(base ${ELEVEN_CONTENT_DIR}/fonts/${name})
  eleven_content_command(OUTPUT ${base}.gtx ${base}.bin
    COMMAND ${ELEVEN_TOOL_font} glyphs ${ELEVEN_FONT_CJK} ${CMAKE_CURRENT_SOURCE_DIR}/fonts/cn_glyphs.txt ${size} ${cellW} ${cellH} ${base}
    DEPENDS ${ELEVEN_TOOL_font} ${ELEVEN_FONT_CJK} ${CMAKE_CURRENT_SOURCE_DIR}/fonts/cn_glyphs.txt
    COMMENT "Drawing the Chinese glyph font ${name}" VERBATIM)
  eleven_pack_add(res "${name}.gtx" ${base}.gtx)
  eleven_pack_add(res "${name}.bin" ${base}.bin)
endfunction()
eleven_cn_font(font_cn_small 19 21 26)
eleven_cn_font(font_cn_middle 26 28 34)
eleven_cn_font(font_cn_large 30 32 39)
