# Installs the build BUILD into PREFIX (emptied first), checks the installed files and runs the
# installed game for two frames without --assets: it must play its intro from PREFIX/share/eleven.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

foreach(file bin/eleven share/eleven/res.pak share/eleven/res_db.pak share/eleven/logo.mov
        share/applications/eleven.desktop share/icons/hicolor/128x128/apps/eleven.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/eleven.desktop desktop)
if(NOT desktop MATCHES "\nExec=\"${PREFIX}/bin/eleven\"\n" OR NOT desktop MATCHES "\nIcon=eleven\n")
  message(FATAL_ERROR "the desktop entry does not start the installed game with its icon:\n${desktop}")
endif()

execute_process(COMMAND ${PREFIX}/bin/eleven --verbose --frames 2 --data-dir ${PREFIX}/data
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${status}):\n${out}${err}")
endif()
# The debug log reaches the terminal only with --verbose, on standard error.
string(FIND "${err}" "Video: playing ${PREFIX}/share/eleven/logo.mov" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not play its installed intro:\n${out}${err}")
endif()
file(REMOVE_RECURSE ${PREFIX})
