/*
 * Open brings up the SDL audio subsystem and the mixer, then loads one chunk per effect into a
 * table indexed by the effect's enum value. Play maps an event name to an effect through the rule
 * and starts its chunk on a free channel, unless the volume is zero or the effect started too
 * recently. The destructor undoes Open in reverse order.
 */
#include "engine/audio/mixer_player.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/io/file_system.h"
#include "engine/log/log.h"

namespace engine::audio {

namespace {

Mix_Chunk* FromMemory(const std::string& wav) {
  // The final 1 lets the mixer close the SDL_RWops; the samples are copied into the chunk, so wav
  // need only outlive this call.
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

// The cached file, written first when missing; made in memory when it cannot be read.
Mix_Chunk* LoadEffect(const std::filesystem::path& cacheDir, SoundEffect effect) {
  const std::filesystem::path path = cacheDir / (std::string(SoundEffectName(effect)) + ".wav");
  const std::string wav = WavBytes(Synthesize(effect));
  if (!io::Exists(path)) io::WriteFileAtomic(path, wav);
  if (Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str())) return chunk;
  log::Error("Audio: the cached sound '{}' cannot be read ({}): made again in memory",
             path.string(), Mix_GetError());
  return FromMemory(wav);
}

}  // namespace

std::unique_ptr<MixerPlayer> MixerPlayer::Open(const std::filesystem::path& cacheDir, Rule rule,
                                               std::string volumeParameter) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Info("Audio: no audio device ({}): the game runs silent", SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(kSampleRate * 2, AUDIO_S16SYS, 2, 1024) != 0) {
    log::Info("Audio: no audio device ({}): the game runs silent", Mix_GetError());
    // The subsystem is already up here and no player exists yet to shut it down.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerPlayer> player(new MixerPlayer());
  player->m_Rule = std::move(rule);
  player->m_VolumeParameter = std::move(volumeParameter);
  Mix_AllocateChannels(kChannels);
  // No music is played; its volume stays 0.
  Mix_VolumeMusic(0);
  // Channel -1 means all allocated channels, so this has to follow Mix_AllocateChannels.
  Mix_Volume(-1, 0);
  for (SoundEffect e : kAllSoundEffects) {
    player->m_Chunks[static_cast<std::size_t>(e)] = LoadEffect(cacheDir, e);
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  log::Info("Audio: playing through SDL2_mixer ({})", driver ? driver : "unknown driver");
  return player;
}

MixerPlayer::~MixerPlayer() {
  // Playback stops before the chunks it reads are freed, and they are freed before the mixer
  // closes.
  Mix_HaltChannel(-1);
  for (void* chunk : m_Chunks) {
    if (chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
  }
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerPlayer::Play(const std::string& eventName) {
  if (m_Volume <= 0.0f || !m_Rule) return;
  const std::optional<SoundEffect> effect = m_Rule(eventName);
  if (!effect) return;
  const auto index = static_cast<std::size_t>(*effect);
  auto* chunk = static_cast<Mix_Chunk*>(m_Chunks[index]);
  // An effect that failed to load has a null chunk and stays silent.
  if (!chunk) return;
  const auto now = std::chrono::steady_clock::now();
  // With a 0.06 s window, requests at 0, 40 and 70 ms start the effect at 0 and 70; the one at 40
  // is dropped without moving the window.
  if (std::chrono::duration<double>(now - m_LastStart[index]).count() < kRepeatSeconds) {
    return;
  }
  m_LastStart[index] = now;
  // Every channel busy: this one is left out.
  if (Mix_PlayChannel(-1, chunk, 0) >= 0) ++m_Started;
}

void MixerPlayer::SetGlobalParameter(const std::string& name, float value) {
  if (name != m_VolumeParameter) return;
  // A value of 30 gives 0.3, and 0.3 * 128 rounds to mixer volume 38. NaN would pass through
  // clamp, so non-finite values become silence first.
  m_Volume = std::isfinite(value) ? std::clamp(value / 100.0f, 0.0f, 1.0f) : 0.0f;
  Mix_Volume(-1, static_cast<int>(std::lround(m_Volume * MIX_MAX_VOLUME)));
}

}  // namespace engine::audio
