# Runs the WAV suite of PROGRAM (test_qel) in one process, as CTest runs a suite, with a PATH that holds
# no independent decoder, so that one of its tests skips: the process passes, and LOG must name that
# test with its reason, and no other.
file(REMOVE ${LOG})
file(REMOVE_RECURSE ${EMPTY})
file(MAKE_DIRECTORY ${EMPTY})
execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=${EMPTY} ELEVEN_SKIPPED_LOG=${LOG}
                        ${PROGRAM} --gtest_filter=QelTest.Wav*
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "\\[  SKIPPED \\] 1 test")
  message(FATAL_ERROR "the suite's run did not pass with one test skipped (exit ${status}):\n${out}${err}")
endif()
if(NOT EXISTS ${LOG})
  message(FATAL_ERROR "no skipped test was recorded in ${LOG}")
endif()
file(READ ${LOG} recorded)
set(expected "test_qel QelTest.WavImaAdpcmAgreesWithAnIndependentDecoder: no independent IMA ADPCM decoder (sox or ffmpeg) on PATH: comparison skipped\n")
if(NOT recorded STREQUAL expected)
  message(FATAL_ERROR "the record of skipped tests is\n${recorded}\ninstead of\n${expected}")
endif()
file(REMOVE ${LOG})
