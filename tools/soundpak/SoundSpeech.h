// Spoken clips from the espeak-ng program: one text a run, or many texts in one run cut apart at the long
// breaks put between them. Used by the soundpak command and its tests.
#pragma once

#include <string>
#include <vector>

// Every clip comes at the synthesisers' rate (kSynthRate), trimmed to 20 ms of quiet around its words.

// Speaks the words in one run of the program (the words are one argument, never read by a shell),
// through a WAV file at wavPath that is removed again. False when the program cannot be run, fails or
// says nothing.
bool SpeakText(const std::string& words, const std::string& wavPath, std::vector<float>& samples);

// Speaks texts in one run of the program, each followed by a break far longer than any pause inside a
// text, and gives each text's clip in clips (as SpeakText would). When the recording does not cut into one
// piece a text (a text with nothing to say, the program failing), each text is spoken in a run of its
// own; a text that then says nothing keeps an empty clip. dir is a folder for the run's files. Returns
// how many texts have no clip.
size_t SpeakTexts(const std::vector<std::string>& texts, const std::string& dir, std::vector<std::vector<float>>& clips);

// Cuts a recording in the middle of every run of quiet at least minQuiet samples long (minQuiet > 0);
// pieces with no sound are left out.
std::vector<std::vector<float>> CutAtLongQuiet(const std::vector<float>& samples, size_t minQuiet);
