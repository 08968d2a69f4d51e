#include "season/post_season_screens.h"

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/ui_clips.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_scroll_snap.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/scroll_rect.h"
#include "game/rewards/i_rewards_emitter.h"
#include "season/season_reward_track_screen.h"
#include "season/season_screen.h"
#include "season/seasons_manager.h"

namespace season {

namespace build = engine::ui::build;

namespace {

// The translated "{0}" pattern with the value, or the plain fallback when the sheet lacks it.
std::string StepCountText(foundation::ILocalization* localization, std::int32_t tier) {
  std::string pattern =
      localization ? localization->GetTranslation(PostSeasonsScreen::StepCountKey, std::nullopt, false) : "";
  if (pattern.empty()) pattern = "Tier {0}";
  const std::string value = std::to_string(tier);
  for (std::size_t at = pattern.find("{0}"); at != std::string::npos; at = pattern.find("{0}", at + value.size())) {
    pattern.replace(at, 3, value);
  }
  return pattern;
}

// Wakes the track's snap at the first drag, before the snap hears of it (it sits after this on
// the scroll view's object and is asked next).
class SnapOnDrag final : public engine::Component, public engine::ui::IBeginDragHandler {
 public:
  engine::Handle<foundation::UIScrollSnap> m_Snap;
  void OnBeginDrag(engine::ui::PointerEventData&) override {
    if (foundation::UIScrollSnap* snap = m_Snap.Get()) snap->SetEnabled(true);
  }
};

void EnsureRect(engine::GameObject& root, engine::Vector2 size) {
  if (!root.GetComponent<engine::ui::RectTransform>()) {
    root.AddComponent<engine::ui::RectTransform>().SetSizeDelta(size);
  }
}

}  // namespace

// ---- Post-season screen ----

PostSeasonsScreen::PostSeasonsScreen() = default;
PostSeasonsScreen::~PostSeasonsScreen() { ForgetPopupClosed(); }

void PostSeasonsScreen::Inject(engine::di::Container& c) {
  m_SeasonsManager = &c.Resolve<SeasonPass>();
  m_UISystem = engine::Handle<foundation::UIFrame>(c.TryResolve<foundation::UIFrame>());
  m_Localization = c.TryResolve<foundation::ILocalization>();
}

void PostSeasonsScreen::OnCreated() {
  engine::GameObject& root = GetGameObject();
  EnsureRect(root, {1000, 1700});
  build::Panel(root, "Background", {1000, 1700}, {0, 0}).SetColor({0.1f, 0.1f, 0.22f, 1});
  build::Label(root, "Title", "Season over", {0, 780}, 64);
  m_Subtitle = engine::Handle<engine::ui::Text>(&build::Label(root, "Subtitle", "", {0, 690}, 40));
  if (m_SeasonsManager) {
    m_TrackSource = MakeSeasonTrackSource(*m_SeasonsManager);
    m_Progress = engine::Handle<SeasonRewardProgress>(&SeasonRewardProgress::Build(root, *m_TrackSource));
    if (engine::ui::ScrollRect* scroll = m_Progress.Get()->Scroll()) {
      // The snap keeps a step in the view after every drag: the content needs no clamping.
      scroll->movementType = engine::ui::ScrollRect::MovementType::Unrestricted;
      engine::GameObject& view = scroll->GetGameObject();
      auto& starter = view.AddComponent<SnapOnDrag>();
      auto& snap = view.AddComponent<foundation::UIScrollSnap>();
      snap.contentItemSize = {SeasonRewardStep::kWidth, SeasonRewardStep::kSpacing};
      snap.snapTarget = foundation::UIScrollSnap::SnapTarget::Nearest;
      snap.SetEnabled(false);
      starter.m_Snap = engine::Handle<foundation::UIScrollSnap>(&snap);
      m_TrackSnap = engine::Handle<foundation::UIScrollSnap>(&snap);
    }
  }
  engine::ui::Button& claim = build::LabelledButton(root, "ClaimButton", "CLAIM", {0, -760});
  claim.onClick.Add([this] { ClaimAndClose(); });
  m_ClaimButton = engine::Handle<engine::ui::Button>(&claim);
  engine::ui::Button& finish = build::LabelledButton(root, "FinishButton", "FINISH", {0, -760});
  finish.onClick.Add([this] { FinishAndClose(); });
  m_FinishButton = engine::Handle<engine::ui::Button>(&finish);
}

void PostSeasonsScreen::OnOpening() {
  if (!m_SeasonsManager) {
    engine::log::Error("Post-season screen opened without a season pass");
    RefreshButtons();
    return;
  }
  // Rebuilt at every opening rather than once at creation: the frame keeps the screen, and the
  // next season's summary must show that season's track, not the one first shown.
  if (SeasonRewardProgress* progress = m_Progress.Get()) {
    progress->CreateRewardProgress(false, m_SeasonsManager->CurrentRewardTier(),
                                   m_SeasonsManager->PlayerSeasonPoints());
    if (SeasonRewardStep* current = progress->GetCurrentStep()) progress->SetProgressIndicator(*current);
    PlaceTrack();
  }
  if (engine::ui::Text* subtitle = m_Subtitle.Get()) {
    subtitle->SetText(StepCountText(m_Localization, m_SeasonsManager->CurrentRewardTier()));
  }
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->SetInteractable(true);
  m_CloseWhenOpened = false;
  m_Claiming = false;
  RefreshButtons();
}

void PostSeasonsScreen::PlaceTrack() {
  SeasonRewardProgress* progress = m_Progress.Get();
  foundation::UIScrollSnap* snap = m_TrackSnap.Get();
  engine::ui::ScrollRect* scroll = progress ? progress->Scroll() : nullptr;
  engine::ui::RectTransform* content = scroll ? scroll->Content() : nullptr;
  SeasonRewardStep* current = progress ? progress->GetCurrentStep() : nullptr;
  auto* target = current ? current->GetGameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
  if (!snap || !content || !target) return;
  snap->SetEnabled(false);
  scroll->StopMovement();
  // The current step to the top of the view, as the track is built (hanging from the view's
  // top), then a little lower.
  foundation::ScrollRectExtensions::SnapTo(*scroll, *target);
  content->SetAnchoredPosition(content->AnchoredPosition() + ScrollOffset);
  const float placedY = target->WorldPosition().y;
  // The snap stacks its panels upwards from the first child: the last tier goes first, so that
  // the track still reads from tier 0 at the top. Its layout moves the content; the step is
  // put back where it was placed.
  for (SeasonRewardStep* step : progress->Steps()) step->GetTransform().SetAsFirstSibling();
  snap->Initialize(static_cast<int>(current->GetTransform().GetSiblingIndex()));
  const float scale = content->WorldScale().y;
  const float shift = (placedY - target->WorldPosition().y) / (scale != 0.0f ? scale : 1.0f);
  content->SetAnchoredPosition(content->AnchoredPosition() + engine::Vector2{0.0f, shift});
}

void PostSeasonsScreen::OnClosed() { ForgetPopupClosed(); }

void PostSeasonsScreen::RefreshButtons() {
  const bool pending = m_SeasonsManager && m_SeasonsManager->GetPendingRewards() != 0;
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->GetGameObject().SetActive(pending);
  if (engine::ui::Button* finish = m_FinishButton.Get()) finish->GetGameObject().SetActive(!pending);
}

void PostSeasonsScreen::ForgetPopupClosed() {
  if (m_PopupClosedToken == 0) return;
  if (foundation::UIFrame* frame = m_UISystem.Get()) {
    frame->RemoveEventForScreen<PostSeasonRewardSPopUp>(foundation::OnScreenEvent::Closed, m_PopupClosedToken);
  }
  m_PopupClosedToken = 0;
}

void PostSeasonsScreen::ClaimAndClose() {
  if (m_Claiming) return;
  m_Claiming = true;
  if (engine::ui::Button* claim = m_ClaimButton.Get()) claim->SetInteractable(false);
  // The frame that made this screen, when the container had none bound yet at injection.
  if (!m_UISystem.Get()) {
    m_UISystem = engine::Handle<foundation::UIFrame>(GetGameObject().GetComponentInParent<foundation::UIFrame>());
  }
  foundation::UIFrame* frame = m_UISystem.Get();
  if (!frame) {
    engine::log::Error("The post-season screen has no UI frame for its rewards popup; finishing at once");
    FinishAndClose();
    return;
  }
  ForgetPopupClosed();
  PostSeasonsScreen* self = this;
  m_PopupClosedToken = frame->AddEventForScreen<PostSeasonRewardSPopUp>(
      foundation::OnScreenEvent::Closed, [self] {
        self->ForgetPopupClosed();
        self->FinishAndClose();
      });
  if (!frame->Open<PostSeasonRewardSPopUp>()) {
    // Without the list the season still ends: the rewards are granted all the same.
    engine::log::Error("The post-season rewards popup did not open; finishing the season at once");
    ForgetPopupClosed();
    FinishAndClose();
  }
}

void PostSeasonsScreen::FinishAndClose() {
  if (m_SeasonsManager) m_SeasonsManager->ClaimSeason();
  // A press during the opening transition closes the screen once it has opened.
  if (m_ScreenState == foundation::ScreenState::Opening) {
    m_CloseWhenOpened = true;
  } else if (m_ScreenState == foundation::ScreenState::Opened) {
    UI_Close();
  }
}

void PostSeasonsScreen::OnOpened() {
  if (!m_CloseWhenOpened) return;
  m_CloseWhenOpened = false;
  UI_Close();
}

// ---- Rewards popup ----

void PostSeasonRewardSPopUp::Inject(engine::di::Container& c) {
  m_SeasonManager = &c.Resolve<SeasonPass>();
  m_RewardsEmitter = &c.Resolve<game::IRewardsEmitter>();
}

void PostSeasonRewardSPopUp::OnCreated() {
  engine::GameObject& root = GetGameObject();
  EnsureRect(root, {900, 1200});
  build::Panel(root, "Background", {900, 1200}, {0, 0}).SetColor({0.12f, 0.16f, 0.3f, 1});
  build::Label(root, "Title", "Season rewards", {0, 500}, 56);
  m_RewardsRoot = engine::Handle<engine::GameObject>(&build::Rect(root, "Rewards", {800, 800}, {0, 20}));
  engine::ui::Button& ok = build::LabelledButton(root, "OkButton", "OK", {0, -500}, {300, 120});
  ok.onClick.Add([this] { UI_Close(); });
}

void PostSeasonRewardSPopUp::OnOpening() {
  ClearRewards();
  m_NeedsToShowCardsPak = false;
  // Copied now: the list is read once, as the popup opens.
  std::vector<Entry> entries;
  if (m_SeasonManager) {
    for (const RewardSummary& summary : m_SeasonManager->GetUnclaimedRewards()) {
      if (!summary.Config) continue;
      const game::IRewardConfig* reward = summary.Config->m_Reward.get();
      entries.push_back({summary.Config->RewardType(), reward ? reward->TypeName() : std::string(), summary.Amount});
    }
  }
  StartCoroutine(ShowRewards(std::move(entries)));
}

engine::Routine PostSeasonRewardSPopUp::ShowRewards(std::vector<Entry> entries) {
  m_Listing = true;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    engine::GameObject* parent = m_RewardsRoot.Get();
    if (!parent) break;
    const float y = 340.0f - 90.0f * static_cast<float>(i);
    engine::ui::Text& line = build::Label(*parent, "Reward" + std::to_string(i),
                                          fmt::format("{} x{}", entry.name, entry.amount), {0, y}, 40);
    m_Rewards.emplace_back(&line);
    if (entry.type == game::ERewardConfigType::CardsPack) m_NeedsToShowCardsPak = true;
    // Each line pops in over its clip, and the next one follows at the clip's end.
    auto& clips = line.GetGameObject().AddComponent<foundation::UiClips>();
    clips.AddClip(kRewardInClip, m_RewardsDelay, foundation::UiClips::Motion::PopIn);
    co_await clips.Play(kRewardInClip);
  }
  m_Listing = false;
}

void PostSeasonRewardSPopUp::OnClosing() {
  StopAllCoroutines();
  m_Listing = false;
  if (!m_NeedsToShowCardsPak) return;
  m_NeedsToShowCardsPak = false;
  if (!m_RewardsEmitter) {
    engine::log::Warning("Post-season rewards: no rewards emitter for the booster pack");
    return;
  }
  const game::CardsPackRewardConfig pack(0);
  m_RewardsEmitter->EmitParticles(pack, {1, 1, 1}, {}, {});
}

void PostSeasonRewardSPopUp::ClearRewards() {
  for (const auto& line : m_Rewards) {
    if (engine::ui::Text* text = line.Get()) engine::Destroy(text->GetGameObject());
  }
  m_Rewards.clear();
}

std::vector<std::string> PostSeasonRewardSPopUp::ListedRewards() const {
  std::vector<std::string> texts;
  for (const auto& line : m_Rewards) {
    if (const engine::ui::Text* text = line.Get()) texts.push_back(text->GetText());
  }
  return texts;
}

}  // namespace season
