/*
 * Turns an event name into a sound effect by looking for known word fragments in a lower-case copy
 * of it.
 */
#include "app/game_sounds.h"

#include <cctype>

namespace app {

std::optional<engine::audio::SoundEffect> SoundForEvent(const std::string& eventName) {
  using engine::audio::SoundEffect;
  std::string name;
  name.reserve(eventName.size());
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char may hold.
  for (char c : eventName) name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  struct Rule {
    const char* word;
    SoundEffect effect;
  };
  // Keep the words in lower case, since they are sought in the lowered name. Order decides between
  // several matches: "Brick_Destroy" gives Death because "destroy" stands before "brick". A stem
  // such as "multipl" covers both "Multiply" and "Multiplier".
  static const Rule kRules[] = {
      {"shoot", SoundEffect::Shot},           {"shot", SoundEffect::Shot},
      {"death", SoundEffect::Death},          {"destroy", SoundEffect::Death},
      {"die", SoundEffect::Death},            {"damage", SoundEffect::Hit},
      {"hit", SoundEffect::Hit},              {"attack", SoundEffect::Hit},
      {"gate", SoundEffect::Gate},            {"multipl", SoundEffect::Gate},
      {"portal", SoundEffect::Gate},          {"levelup", SoundEffect::Celebration},
      {"unlock", SoundEffect::Celebration},   {"complete", SoundEffect::Celebration},
      {"celebrat", SoundEffect::Celebration}, {"fever", SoundEffect::Celebration},
      {"win", SoundEffect::Celebration},      {"coin", SoundEffect::Coin},
      {"currency", SoundEffect::Coin},        {"star", SoundEffect::Coin},
      {"amount", SoundEffect::Coin},          {"reward", SoundEffect::Coin},
      {"brick", SoundEffect::Coin},           {"collect", SoundEffect::Coin},
  };
  for (const Rule& r : kRules) {
    if (name.find(r.word) != std::string::npos) return r.effect;
  }
  // An empty name matches no rule and yields no effect.
  return eventName.empty() ? std::nullopt : std::optional(SoundEffect::Button);
}

}  // namespace app
