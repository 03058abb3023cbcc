// Making the game's non-spoken sounds from numbers: music, effects, crowd beds and chants, all mono
// 22050 Hz floats in -1..1. Every result depends only on its recipe, the styles and the seed.
#pragma once

#include <map>
#include <string>
#include <vector>

constexpr int kSynthRate = 22050;

// One named pattern of the styles file: its words after the name, as "key value" pairs.
struct SSynthStyle {
    std::map<std::string, std::string> values;
    // The value of key, or fallback when the style does not give it.
    std::string Get(const std::string& key, const std::string& fallback) const;
};

// content/sound/styles.txt: "music NAME key value ..." and "chant NAME key value ..." lines.
struct SSynthStyles {
    std::map<std::string, SSynthStyle> music;
    std::map<std::string, SSynthStyle> chants;
};

// Reads the styles file; false with "file:line: reason" in error.
bool LoadSynthStyles(const std::string& path, SSynthStyles& out, std::string& error);

// The samples of one cue of kind "music", "fx", "crowd" or "chant" from its recipe words; seed makes
// the random parts (each cue passes its id). False with the reason in error for an unknown or
// malformed recipe.
bool SynthesizeCue(const std::string& kind, const std::vector<std::string>& recipe, const SSynthStyles& styles,
                   unsigned seed, std::vector<float>& out, std::string& error);

// Whether a crowd recipe makes a loop the crowd logic chains: busy, calm and the two transitions.
bool IsCrowdLoopRecipe(const std::vector<std::string>& recipe);

// Scales the samples so that the loudest one is at peak; silence stays silent.
void Normalize(std::vector<float>& out, float peak);

// A spoken clip in a variant's voice: "high_up" and "scream_*" are raised, "low_flat" lowered, the
// rest kept; scream variants are also louder.
std::vector<float> VoiceVariant(const std::vector<float>& speech, const std::string& variant);
