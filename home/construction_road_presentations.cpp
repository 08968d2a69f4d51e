/*
 * Builds the contact popup in code and supplies the coroutines that the construction road awaits
 * to show its presentations one after another. The two popup routines open a screen through the
 * frame and then suspend until it is gone: the race popup is watched through its visibility, the
 * contact popup through a shared flag that its closing callback sets. The league routine simply
 * awaits the task it is given. AddConstructionRoadScreens has to register the contact popup before
 * ShowContactPopup can open it.
 */
#include "home/construction_road_presentations.h"

#include "engine/log/log.h"
#include "engine/routine/task.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/ui_frame.h"

namespace home {

namespace build = engine::ui::build;

// ---- Contact popup ----

void ContactPopup::OnCreated() {
  engine::GameObject& root = GetGameObject();
  // A root that already has a RectTransform keeps its own size.
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({900, 800});
  }
  build::Panel(root, "Panel", {900, 800}, {0, 0}).SetColor({0.15f, 0.17f, 0.25f, 1});
  build::Label(root, "Title", "More bases are coming!", {0, 250}, 56);
  build::Label(root, "Content", "Join our community to hear first", {0, 80}, 40);
  engine::ui::Button& dismiss = build::LabelledButton(root, "DismissButton", "LATER", {-200, -250}, {320, 120});
  dismiss.onClick.Add([this] { UI_Close(); });
  engine::ui::Button& contact = build::LabelledButton(root, "ContactButton", "JOIN", {200, -250}, {320, 120});
  contact.onClick.Add([this] {
    // Closing comes first, so the popup goes away whether or not an opener is set. The members are
    // read afterwards, so closing must not destroy the popup on the spot.
    UI_Close();
    if (m_OpenUrl) {
      m_OpenUrl(m_DiscordChannelLink);
    } else {
      engine::log::Info("Contact: the community channel is {}", m_DiscordChannelLink);
    }
  });
  m_DismissButton = engine::Handle<engine::ui::Button>(&dismiss);
  m_ContactButton = engine::Handle<engine::ui::Button>(&contact);
}

// OnClosed works from this copy, so the callback belongs to the opening even if Properties changes
// while the popup is shown.
void ContactPopup::OnOpening() { m_Opened = Properties; }

void ContactPopup::OnClosed() {
  // The opening's own callback, once: a later opening without properties runs none.
  std::shared_ptr<ContactPopupProperties> closed = std::move(m_Opened);
  m_Opened.reset();
  Properties.reset();
  if (closed && closed->OnClosedCallback) closed->OnClosedCallback();
}

void AddConstructionRoadScreens(foundation::UIFrame& frame) {
  foundation::ScreenRegistry registry;
  foundation::LayerInfo popups;
  popups.LayerId = foundation::ELayerId::Popups;
  popups.Screens = {foundation::ScreenEntry(registry.Register<ContactPopup>("ContactPopup"))};
  frame.AddLayerInfos({popups});
}

// ---- Road presentations ----

ConstructionRoadPresentations::ConstructionRoadPresentations(
    foundation::UIFrame* frame, std::function<bool()> piggyRaceTierProgressed,
    std::optional<std::type_index> piggyRaceStatusPopup,
    std::function<engine::Task<void>()> showLeagueProgress)
    : m_UiFrame(frame),
      m_PiggyRaceTierProgressed(std::move(piggyRaceTierProgressed)),
      m_PiggyRaceStatusPopup(piggyRaceStatusPopup),
      m_ShowLeagueProgress(std::move(showLeagueProgress)) {}

bool ConstructionRoadPresentations::HasPlayerProgressedTier() const {
  // The switched-off race answers false here too.
  return m_PiggyRaceTierProgressed && m_PiggyRaceTierProgressed();
}

engine::Routine ConstructionRoadPresentations::ShowPiggyRaceStatus() {
  if (!m_UiFrame || !m_PiggyRaceStatusPopup) {
    engine::log::Warning("The piggy race moved a tier but its status popup cannot show here");
    co_return;
  }
  const std::type_index popup = *m_PiggyRaceStatusPopup;
  if (!m_UiFrame->Open(popup)) {
    engine::log::Error("The piggy race's status popup did not open");
    co_return;
  }
  engine::log::Info("Base: the construction run moved the player's piggy race tier: its status popup shows");
  // Named first: a closure made inside the co_await expression is destroyed twice by this
  // compiler once it owns more than trivially copyable captures.
  foundation::UIFrame* frame = m_UiFrame;
  // Frame and popup are captured by value, so the check does not read this object; the frame
  // itself has to outlive the wait.
  engine::WaitWhile visible{[frame, popup] { return frame->IsVisible(popup); }};
  co_await std::move(visible);
}

engine::Routine ConstructionRoadPresentations::TryShowLeagueProgress() {
  if (!m_ShowLeagueProgress) co_return;
  // Kept in a local so that the task lives in this coroutine's frame for as long as it is awaited.
  engine::Task<void> shown = m_ShowLeagueProgress();
  co_await shown;
}

engine::Routine ConstructionRoadPresentations::ShowContactPopup() {
  if (!m_UiFrame) {
    engine::log::Warning("The last base is built but no frame shows the contact popup");
    co_return;
  }
  // Shared between this routine and the popup's callback: if the routine is dropped while the
  // popup is open, the late closing still writes to live memory.
  auto closed = std::make_shared<bool>(false);
  if (!m_UiFrame->Open<ContactPopup>(std::make_shared<ContactPopupProperties>([closed] { *closed = true; }))) {
    engine::log::Error("The contact popup did not open");
    // Without an opened popup nothing would set the flag, and the wait below would not end.
    co_return;
  }
  engine::WaitUntil hasClosed{[closed] { return *closed; }};
  co_await std::move(hasClosed);
}

}  // namespace home
