/*
 * Ties the PvP manager's two emoji-choice events to the menu screen: an offer opens it, the
 * offer's end closes it, and a tap goes back to the manager. The manager must outlive this object,
 * whose destructor still unsubscribes from it.
 */
#include "online/emoji_menu_opener.h"

#include <memory>
#include <string>

#include "engine/log/log.h"
#include "foundation/ui/ui_frame.h"
#include "online/emoji_menu_screen.h"
#include "online/i_true_pvp_manager.h"

namespace online {

EmojiMenuOpener::~EmojiMenuOpener() { Dispose(); }

void EmojiMenuOpener::Initialize() {
  // A nonzero token marks a live subscription; subscribing twice would handle each offer twice.
  if (m_OfferedToken != 0) return;
  m_OfferedToken = m_Pvp.OnEmojiChoiceOffered.Add([this](const std::string& name) { Open(name); });
  m_OverToken = m_Pvp.OnEmojiChoiceOver.Add([this] { Close(); });
}

void EmojiMenuOpener::Dispose() {
  m_Pvp.OnEmojiChoiceOffered.Remove(m_OfferedToken);
  m_Pvp.OnEmojiChoiceOver.Remove(m_OverToken);
  m_OfferedToken = 0;
  m_OverToken = 0;
}

void EmojiMenuOpener::Open(const std::string& attackedUsername) {
  if (!m_Frame || !m_Frame->IsInitialized()) {
    engine::log::Warning("Emojis: no frame to open the menu on; the attack goes without an emoji");
    return;
  }
  // A menu left open (the cheats') is opened again for this attack.
  if (m_Frame->IsOpen<EmojiMenuScreen>()) m_Frame->Close<EmojiMenuScreen>();
  auto properties = std::make_shared<EmojiMenuScreenProperties>();
  properties->AttackedUsername = attackedUsername;
  // The callback holds the manager, not this opener, so it does not depend on the opener's
  // lifetime.
  ITruePvpManager* pvp = &m_Pvp;
  properties->OnEmojiSelected = [pvp](int id) { pvp->SelectEmoji(id); };
  m_Frame->Open<EmojiMenuScreen>(properties);
}

void EmojiMenuOpener::Close() {
  if (m_Frame && m_Frame->IsInitialized()) m_Frame->TryClose<EmojiMenuScreen>();
}

}  // namespace online
