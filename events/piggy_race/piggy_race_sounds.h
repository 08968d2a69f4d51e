#pragma once
// What the piggy race's markers post, and where.

#include <string>

#include "engine/audio/audio_middleware.h"

namespace events {

struct PiggyRaceSounds {
  engine::audio::AudioMiddleware* audio = nullptr;
  void Post(const engine::audio::SoundEvent& event, const std::string& objectName) const {
    if (audio && event.IsValid()) audio->PostEvent(event.name, objectName);
  }
};

}  // namespace events
