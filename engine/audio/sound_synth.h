#pragma once
// The game's short sound effects, made by our own code rather than recorded: each is a few
// tones and noise under an envelope, the same samples on every run (the noise has a fixed
// seed). Mono 16-bit at kSampleRate; WavBytes wraps them as a WAV file.
//
//   std::vector<std::int16_t> ding = engine::audio::Synthesize(SoundEffect::Coin);
//   std::string file = engine::audio::WavBytes(ding);

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

enum class SoundEffect { Shot, Hit, Death, Gate, Coin, Button, Celebration };
inline constexpr SoundEffect kAllSoundEffects[] = {
    SoundEffect::Shot, SoundEffect::Hit,    SoundEffect::Death,      SoundEffect::Gate,
    SoundEffect::Coin, SoundEffect::Button, SoundEffect::Celebration};

inline constexpr int kSampleRate = 22050;

// "shot", "hit", ...: also the sound's file name in the cache.
const char* SoundEffectName(SoundEffect effect);
std::optional<SoundEffect> SoundEffectFromName(std::string_view name);

std::vector<std::int16_t> Synthesize(SoundEffect effect);
// A RIFF/WAVE file of the samples (PCM, mono, 16-bit, kSampleRate).
std::string WavBytes(const std::vector<std::int16_t>& samples);

}  // namespace engine::audio
