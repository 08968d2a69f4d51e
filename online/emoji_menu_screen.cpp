/*
 * Builds the emoji menu and carries one choice per opening from a tapped slot to the properties'
 * callback. OnCreated() makes the slots once, and OnOpening() resets the choice and refills them
 * from the emoji list. A press goes through the slot's OnClick() to OnEmojiSelected() of the
 * screen, which marks the slots, fills the sent text, the effect and the sent slot, and then
 * reports the id. Slots, faces and the effect are scene objects held by handles, so a handle is
 * tested before its object is used.
 */
#include "online/emoji_menu_screen.h"

#include <algorithm>
#include <string>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"

namespace online {

namespace {

using namespace engine::ui::build;

// The menu's slots, laid out in one row.
constexpr int kSlots = 6;

}  // namespace

void Emoji::StartLoop() {
  m_Loop = true;
  m_NormalizedTime = 0.0f;
}

// Leaves the face at the end of its state, which is also how Init() sets up a new one.
void Emoji::StopLoop() {
  m_Loop = false;
  m_NormalizedTime = 1.0f;
}

// ---- slot ----

void EmojiSelectionItem::Build() {
  // A live button means the slot is built already: Init() calls this again on slots that
  // OnCreated() has built.
  if (m_Button.Get()) return;
  engine::GameObject& root = GetGameObject();
  // The slot's square takes the press; nothing drawn over it may catch a pointer, or a slot's
  // neighbour would take its presses.
  engine::ui::Image& square = Panel(root, "Button", {150, 150}, {0, 0});
  square.SetColor({0.2f, 0.55f, 0.95f, 1.0f});
  m_Button = engine::Handle<engine::ui::Button>(&square.GetGameObject().AddComponent<engine::ui::Button>());
  m_Root = engine::Handle<engine::GameObject>(&Rect(root, "Root", {120, 120}, {0, 0}));
}

void EmojiSelectionItem::Update() {
  // The handler is added once, at the first update, because a second one would report each press
  // twice. Later Init() calls swap only the callback that OnClick() runs.
  if (m_Bound) return;
  m_Bound = true;
  if (engine::ui::Button* button = m_Button.Get()) button->onClick.Add([this] { OnClick(); });
}

// A slot that is switched off gives up its face; Init() makes a new one when the slot is filled
// again.
void EmojiSelectionItem::OnDisable() {
  if (Emoji* face = m_Emoji.Get()) engine::Destroy(&face->GetGameObject());
  m_Emoji = {};
}

void EmojiSelectionItem::Init(const EmojiConfig& config, std::function<void(int)> onClickCallback) {
  Build();
  m_EmojiConfig = config;
  m_OnClickCallback = std::move(onClickCallback);
  m_IsSelected = false;
  // Without this a refill of a slot that still has its face would stack a second one on it.
  if (Emoji* old = m_Emoji.Get()) engine::Destroy(&old->GetGameObject());
  engine::GameObject* root = m_Root.Get();
  if (!root) return;
  engine::GameObject& face = root->CreateChild(config.m_Prefab.empty() ? "Emoji" : config.m_Prefab);
  engine::ui::EnsureRectTransform(face);
  auto& emoji = face.AddComponent<Emoji>();
  emoji.StopLoop();
  // The face is drawn from its template's name, and named under it ("Laugh" for "Emoji_Laugh").
  engine::ui::Image& art = Rect(face, "Face", {96, 96}, {0, 14}).AddComponent<engine::ui::Image>();
  art.SetSprite(config.m_Prefab);
  art.SetRaycastTarget(false);
  std::string name = config.m_Prefab;
  // With several underscores the last one counts, so "Emoji_Big_Laugh" gives "Laugh"; without one
  // the whole name is the label.
  if (const std::size_t cut = name.rfind('_'); cut != std::string::npos) name = name.substr(cut + 1);
  engine::ui::Text& label = Label(face, "Name", name, {0, -52}, 26);
  label.GetGameObject().GetComponent<engine::ui::RectTransform>()->SetSizeDelta({140, 36});
  label.SetRaycastTarget(false);
  m_Emoji = engine::Handle<Emoji>(&emoji);
}

void EmojiSelectionItem::PlaySelectAnimation() {
  // A repeated call would otherwise restart the loop from 0.
  if (m_IsSelected) return;
  m_IsSelected = true;
  m_LastTrigger = Select;
  if (Emoji* face = m_Emoji.Get()) face->StartLoop();
}

void EmojiSelectionItem::PlayUnselectAnimation() {
  // Acts only on a slot that PlaySelectAnimation() has marked since the last Init().
  if (!m_IsSelected) return;
  m_IsSelected = false;
  m_LastTrigger = Unselect;
  if (Emoji* face = m_Emoji.Get()) face->StopLoop();
}

void EmojiSelectionItem::OnClick() {
  // The callback may be empty, as it is for the sent slot. It must not call Init() on this same
  // slot, which would replace the function while it runs.
  if (m_OnClickCallback) m_OnClickCallback(GetId());
}

// ---- menu ----

void EmojiMenuScreen::Inject(engine::di::Container& c) {
  m_EmojiConfigs = &c.Resolve<EmojiConfigs>();
  // Optional: without a localization the sent text shows the translation key itself.
  m_Localization = c.TryResolve<foundation::ILocalization>();
}

void EmojiMenuScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  Panel(root, "Panel", {1000, 700}, {0, 0});
  for (int i = 0; i < kSlots; ++i) {
    // Slots 150 wide stand 160 apart, from -400 to 400; FillItems() centres them again for the
    // number shown.
    engine::GameObject& slot =
        Rect(root, "EmojiSelectionItem_" + std::to_string(i), {150, 150}, {-400.0f + 160.0f * i, 100});
    auto& item = slot.AddComponent<EmojiSelectionItem>();
    item.Build();
    m_Items.emplace_back(&item);
  }
  engine::GameObject& sent = Rect(root, "SentEmojiItem", {150, 150}, {0, -120});
  auto& sentItem = sent.AddComponent<EmojiSelectionItem>();
  sentItem.Build();
  m_SentEmojiItem = engine::Handle<EmojiSelectionItem>(&sentItem);
  m_SentText = engine::Handle<engine::ui::Text>(&Label(root, "SentText", "", {0, -260}, 40));
}

void EmojiMenuScreen::OnOpening() {
  // Lowering this flag is what lets the new opening accept a choice.
  m_IsSelected = false;
  m_SendEmojiPlayed = false;
  if (engine::ui::Text* text = m_SentText.Get()) text->SetText("");
  // The sent emoji's place stays empty until the choice.
  if (EmojiSelectionItem* sent = m_SentEmojiItem.Get()) sent->GetGameObject().SetActive(false);
  FillItems();
}

void EmojiMenuScreen::FillItems() {
  if (!m_EmojiConfigs) return;
  const std::vector<EmojiConfig>& configs = m_EmojiConfigs->m_Configs;
  if (configs.size() > m_Items.size()) {
    engine::log::Error("Emojis: the menu has {} slots for {} emojis; the last ones are not offered", m_Items.size(),
                       configs.size());
  }
  // The smaller count rules: 4 emojis fill 4 of the 6 slots, 8 emojis fill all 6.
  const int shown = static_cast<int>(std::min(configs.size(), m_Items.size()));
  for (std::size_t i = 0; i < m_Items.size(); ++i) {
    EmojiSelectionItem* item = m_Items[i].Get();
    if (!item) continue;
    // The listed faces stand in one row, centred.
    if (auto* rect = item->GetGameObject().GetComponent<engine::ui::RectTransform>()) {
      // Three faces get offsets -1, 0 and 1, so x is -160, 0 and 160; six run from -2.5 to 2.5, or
      // -400 to 400. The max keeps an empty list from giving a half-step shift.
      const float offset = static_cast<float>(i) - static_cast<float>(std::max(shown - 1, 0)) * 0.5f;
      rect->SetAnchoredPosition({160.0f * offset, rect->AnchoredPosition().y});
    }
    // A slot beyond the list stays hidden: pressed, it would offer an emoji nobody listed.
    item->GetGameObject().SetActive(i < configs.size());
    if (i < configs.size()) item->Init(configs[i], [this](int id) { OnEmojiSelected(id); });
  }
}

void EmojiMenuScreen::OnEmojiSelected(int id) {
  if (m_IsSelected) return;
  // Looked up before the flag is raised, so an unknown id does not use up the opening's one
  // choice.
  const EmojiConfig* chosen = m_EmojiConfigs ? m_EmojiConfigs->GetConfig(id) : nullptr;
  if (!chosen) {
    engine::log::Error("Emojis: emoji {} is not in the list; the choice is ignored", id);
    return;
  }
  m_IsSelected = true;
  m_SendEmojiPlayed = true;
  for (const auto& handle : m_Items) {
    EmojiSelectionItem* item = handle.Get();
    if (!item) continue;
    // If the list repeats an id, each slot with that id plays Select, while the sent slot shows
    // the first entry.
    if (item->GetId() == id) {
      item->PlaySelectAnimation();
    } else {
      item->PlayUnselectAnimation();
    }
  }
  const std::string name = Properties ? Properties->AttackedUsername : std::string();
  if (engine::ui::Text* text = m_SentText.Get()) {
    std::string sent = m_Localization ? m_Localization->GetTranslation(SentEmojiTranslationKey)
                                      : std::string(SentEmojiTranslationKey);
    // Only the first "{0}" is filled: "Sent to {0}!" with the name Ann gives "Sent to Ann!". A
    // text without it is shown unchanged.
    const std::size_t at = sent.find("{0}");
    if (at != std::string::npos) sent.replace(at, 3, name);
    text->SetText(std::move(sent));
  }
  CreateFx(id);
  if (EmojiSelectionItem* sent = m_SentEmojiItem.Get()) {
    sent->GetGameObject().SetActive(true);
    // Init() clears the selected mark, so it has to come before PlaySelectAnimation(), which would
    // otherwise lose its effect.
    sent->Init(*chosen, nullptr);
    sent->PlaySelectAnimation();
  }
  engine::log::Info("Emoji {} sent to {}", chosen->m_Prefab, name);
  // Reported last, when the flags, slots and text are all set, so nothing on this screen is
  // touched after the handler has run.
  if (Properties && Properties->OnEmojiSelected) Properties->OnEmojiSelected(id);
}

void EmojiMenuScreen::CreateFx(int id) {
  // Removes the earlier effect first, so the screen holds one at most, and none when the id is
  // unknown.
  ClearFx();
  const EmojiConfig* config = m_EmojiConfigs ? m_EmojiConfigs->GetConfig(id) : nullptr;
  if (!config) return;
  engine::GameObject& fx = GetGameObject().CreateChild("Fx:" + config->m_EmojiSelectionMenuUIFxPrefab);
  engine::ui::EnsureRectTransform(fx);
  // Drawn behind the rest of the menu.
  fx.GetTransform().SetAsFirstSibling();
  m_Fx = engine::Handle<engine::GameObject>(&fx);
}

void EmojiMenuScreen::ClearFx() {
  if (engine::GameObject* fx = m_Fx.Get()) engine::Destroy(fx);
  m_Fx = {};
}

// The effect hangs under the screen's own object and would still be there at the next opening.
void EmojiMenuScreen::OnClosing() { ClearFx(); }

std::string EmojiMenuScreen::SentText() const {
  const engine::ui::Text* text = m_SentText.Get();
  return text ? text->GetText() : std::string();
}

}  // namespace online
