/*
 * Builds short sound effects as 16-bit mono samples and packs samples into WAV bytes. Synthesize
 * picks a fixed list of voices for an effect and hands it to Render, which adds the voices into
 * one float buffer, limits the sum and converts it. WavBytes works apart from that path and only
 * puts a header before the samples it is given. Nothing is kept between calls, so an effect gives
 * the same samples each time.
 */
#include "engine/audio/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::audio {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// One voice: a tone gliding from `from` to `to` Hz (or noise), starting at `start` seconds,
// with a quick attack and an exponential decay over `length`.
struct Voice {
  float start = 0.0f;
  float length = 0.1f;
  // The glide multiplies `from` by a power of `to / from`, so a tone needs both above zero. Noise
  // ignores the pitch; the table below gives it 1 and 1.
  float from = 440.0f;
  float to = 440.0f;
  float gain = 0.5f;
  enum class Wave { Sine, Square, Triangle, Noise } wave = Wave::Sine;
  float decay = 5.0f;  // e-folds over the length
};

std::vector<std::int16_t> Render(const std::vector<Voice>& voices) {
  float total = 0.0f;
  // The length is the latest end among the voices, not their sum: Coin ends at 0.07 + 0.22 = 0.29
  // s.
  for (const Voice& v : voices) total = std::max(total, v.start + v.length);
  // The extra sample leaves room for rounding and keeps the buffer from being empty: 0.29 s is
  // 6394.5 samples, cut to 6394, so 6395 are allocated.
  std::vector<float> mix(static_cast<std::size_t>(total * kSampleRate) + 1, 0.0f);
  // Reset on each call and shared by the noise voices of that call, so their order in the list
  // affects the samples.
  std::uint32_t noise = 0x9E3779B9u;
  for (const Voice& v : voices) {
    const int first = static_cast<int>(v.start * kSampleRate);
    const int count = static_cast<int>(v.length * kSampleRate);
    float phase = 0.0f;
    for (int i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(count);
      // A geometric glide, equal ratios in equal times: Shot's 320 to 70 Hz passes about 150 Hz
      // halfway, not 195.
      const float freq = v.from * std::pow(v.to / v.from, t);
      // Phase is summed in cycles rather than computed from time, so the wave stays continuous
      // while the frequency moves.
      phase += freq / kSampleRate;
      // Keeps the phase in 0 to 1, the range the square and triangle formulas expect.
      phase -= std::floor(phase);
      float s = 0.0f;
      switch (v.wave) {
        case Voice::Wave::Sine:
          s = std::sin(kTau * phase);
          break;
        case Voice::Wave::Square:
          s = phase < 0.5f ? 0.6f : -0.6f;
          break;
        case Voice::Wave::Triangle:
          // Runs from 1 at phase 0 down to -1 at 0.5 and back up.
          s = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
          break;
        case Voice::Wave::Noise:
          noise = noise * 1664525u + 1013904223u;
          // The upper 24 bits divided by 2^23 give 0 to just under 2, shifted to -1 to just under
          // 1.
          s = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
          break;
      }
      // Ramps up from zero over about 88 samples (0.004 * 22050), so a voice does not start with a
      // jump.
      const float attack = std::min(1.0f, static_cast<float>(i) / (0.004f * kSampleRate));
      // The decay is relative to the voice's own length: 2 leaves about 0.135 of the level at the
      // end, 6 about 0.0025.
      const float envelope = attack * std::exp(-v.decay * t);
      mix[static_cast<std::size_t>(first + i)] += s * envelope * v.gain;
    }
  }
  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    // A soft limit keeps overlapping voices from clipping harshly.
    const float limited = std::tanh(mix[i]);
    // tanh stays within -1 to 1, so the result fits 16 bits whatever the voices add up to; a sum
    // of 1.0 becomes about 22848.
    out[i] = static_cast<std::int16_t>(std::lround(limited * 30000.0f));
  }
  return out;
}

}  // namespace

const char* SoundEffectName(SoundEffect effect) {
  switch (effect) {
    case SoundEffect::Shot: return "shot";
    case SoundEffect::Hit: return "hit";
    case SoundEffect::Death: return "death";
    case SoundEffect::Gate: return "gate";
    case SoundEffect::Coin: return "coin";
    case SoundEffect::Button: return "button";
    case SoundEffect::Celebration: return "celebration";
  }
  return "button";
}

// Matches the exact, case-sensitive name by trying each entry of kAllSoundEffects, so an effect
// left out of that array cannot be found here.
std::optional<SoundEffect> SoundEffectFromName(std::string_view name) {
  for (SoundEffect e : kAllSoundEffects) {
    if (name == SoundEffectName(e)) return e;
  }
  return std::nullopt;
}

// Each row follows Voice's field order: start, length, from, to, gain, wave, decay. Reordering the
// struct changes the meaning of all these tables.
std::vector<std::int16_t> Synthesize(SoundEffect effect) {
  using W = Voice::Wave;
  switch (effect) {
    case SoundEffect::Shot:
      return Render({{0.0f, 0.16f, 320.0f, 70.0f, 0.7f, W::Sine, 6.0f},
                     {0.0f, 0.07f, 1.0f, 1.0f, 0.35f, W::Noise, 7.0f}});
    case SoundEffect::Hit:
      return Render({{0.0f, 0.08f, 180.0f, 90.0f, 0.6f, W::Triangle, 6.0f},
                     {0.0f, 0.03f, 1.0f, 1.0f, 0.3f, W::Noise, 8.0f}});
    case SoundEffect::Death:
      return Render({{0.0f, 0.24f, 620.0f, 140.0f, 0.35f, W::Square, 4.0f},
                     {0.0f, 0.10f, 1.0f, 1.0f, 0.2f, W::Noise, 6.0f}});
    case SoundEffect::Gate:
      return Render({{0.00f, 0.18f, 660.0f, 660.0f, 0.35f, W::Sine, 4.0f},
                     {0.06f, 0.18f, 880.0f, 880.0f, 0.35f, W::Sine, 4.0f},
                     {0.12f, 0.26f, 1320.0f, 1320.0f, 0.3f, W::Sine, 4.0f}});
    case SoundEffect::Coin:
      return Render({{0.00f, 0.08f, 988.0f, 988.0f, 0.4f, W::Square, 2.0f},
                     {0.07f, 0.22f, 1319.0f, 1319.0f, 0.4f, W::Square, 4.0f}});
    case SoundEffect::Button:
      return Render({{0.0f, 0.05f, 1400.0f, 900.0f, 0.45f, W::Sine, 6.0f}});
    case SoundEffect::Celebration:
      return Render({{0.00f, 0.30f, 523.0f, 523.0f, 0.3f, W::Triangle, 3.0f},
                     {0.10f, 0.30f, 659.0f, 659.0f, 0.3f, W::Triangle, 3.0f},
                     {0.20f, 0.30f, 784.0f, 784.0f, 0.3f, W::Triangle, 3.0f},
                     {0.30f, 0.60f, 1047.0f, 1047.0f, 0.35f, W::Triangle, 3.5f},
                     {0.30f, 0.60f, 1568.0f, 1568.0f, 0.12f, W::Sine, 4.0f}});
  }
  return {};
}

// Bytes are written low byte first by shifting, so the result does not depend on the machine's
// byte order.
std::string WavBytes(const std::vector<std::int16_t>& samples) {
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
  };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out += "RIFF";
  // This size counts what follows the field itself: the 44-byte header less its first 8 bytes,
  // plus the samples.
  u32(36 + bytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(bytes);
  // The cast keeps the bit pattern, so -1 is written as FF FF.
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine::audio
