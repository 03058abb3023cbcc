// The source of eleven_std_headers, the target whose precompiled standard headers the test and fuzz
// builds' targets share (cmake/ElevenModule.cmake); it holds no code of its own.
