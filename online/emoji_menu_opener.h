#pragma once
// Opens the emoji menu when a won attack level's end offers the choice, with the attacked
// player's name, and closes it when the offer is over. The emoji tapped goes with the attack's
// result; an attack whose menu saw no tap sends none of the list's emojis (the attacked player
// is then shown one at random).

#include <string>

#include "engine/di/container.h"
#include "engine/event.h"

namespace foundation {
class UIFrame;
}

namespace online {

class ITruePvpManager;

class EmojiMenuOpener final : public engine::di::IInitializable, public engine::di::IDisposable {
 public:
  EmojiMenuOpener(ITruePvpManager& pvp, foundation::UIFrame* frame) : m_Pvp(pvp), m_Frame(frame) {}
  ~EmojiMenuOpener() override;

  void Initialize() override;
  void Dispose() override;

 private:
  void Open(const std::string& attackedUsername);
  void Close();

  ITruePvpManager& m_Pvp;
  foundation::UIFrame* m_Frame = nullptr;
  engine::EventToken m_OfferedToken = 0;
  engine::EventToken m_OverToken = 0;
};

}  // namespace online
