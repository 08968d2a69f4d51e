#pragma once
// The emoji an attacker sends with an attack on another player's base, chosen at the end of the
// level: one EmojiSelectionItem per entry of the emoji list. The first tap of an opening chooses
// (the slot plays "Select", the others "Unselect", the sent-emoji slot shows the choice, the
// choice's effect goes behind the screen's widgets and the properties' callback gets the id);
// later taps of the same opening change nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "online/emoji_configs.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
}

namespace online {

// The animated face of an emoji: it loops while its slot is selected.
class Emoji : public engine::Component {
 public:
  static constexpr const char* Loop = "Loop";
  void StartLoop();
  void StopLoop();
  bool IsLooping() const { return m_Loop; }
  // The place of layer 0's state: 0 restarted, 1 at its end.
  float NormalizedTime() const { return m_NormalizedTime; }

 private:
  bool m_Loop = false;
  float m_NormalizedTime = 0.0f;
};

class EmojiSelectionItem : public engine::Component {
 public:
  static constexpr const char* Select = "Select";
  static constexpr const char* Unselect = "Unselect";

  void Build();
  void Update() override;
  void OnDisable() override;

  void Init(const EmojiConfig& config, std::function<void(int)> onClickCallback);
  int GetId() const { return m_EmojiConfig.m_Id; }
  void PlaySelectAnimation();
  void PlayUnselectAnimation();
  void OnClick();

  bool IsSelected() const { return m_IsSelected; }
  const std::string& LastTrigger() const { return m_LastTrigger; }
  Emoji* Face() const { return m_Emoji.Get(); }
  engine::ui::Button* Button() const { return m_Button.Get(); }

 private:
  engine::Handle<engine::ui::Button> m_Button;
  engine::Handle<engine::GameObject> m_Root;
  EmojiConfig m_EmojiConfig;
  std::function<void(int)> m_OnClickCallback;
  bool m_IsSelected = false;
  bool m_Bound = false;
  engine::Handle<Emoji> m_Emoji;
  std::string m_LastTrigger;
};

struct EmojiMenuScreenProperties : foundation::IScreenProperties {
  std::string AttackedUsername;
  std::function<void(int)> OnEmojiSelected;
};

class EmojiMenuScreen : public foundation::UIScreen<EmojiMenuScreenProperties> {
 public:
  static constexpr const char* SentEmojiTranslationKey = "EmojisReaction_Sent";

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpening() override;
  void OnClosing() override;

  void FillItems();
  void OnEmojiSelected(int id);
  void CreateFx(int id);
  void ClearFx();

  const std::vector<engine::Handle<EmojiSelectionItem>>& Items() const { return m_Items; }
  EmojiSelectionItem* SentEmojiItem() const { return m_SentEmojiItem.Get(); }
  engine::GameObject* Fx() const { return m_Fx.Get(); }
  std::string SentText() const;
  bool SendEmojiPlayed() const { return m_SendEmojiPlayed; }

  const EmojiConfigs* m_EmojiConfigs = nullptr;
  foundation::ILocalization* m_Localization = nullptr;

 private:
  std::vector<engine::Handle<EmojiSelectionItem>> m_Items;
  engine::Handle<EmojiSelectionItem> m_SentEmojiItem;
  engine::Handle<engine::ui::Text> m_SentText;
  engine::Handle<engine::GameObject> m_Fx;
  bool m_IsSelected = false;
  bool m_SendEmojiPlayed = false;
};

}  // namespace online
