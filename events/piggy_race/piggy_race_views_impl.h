/*
 * Fills a tier bar and builds its object tree. MakeTierBar creates the panels, the marker root and
 * the icon variants, and stores handles to them in the bar; Init later reads those handles, so the
 * bar must be built first. Init keeps the tier's values, shows one icon, then has m_MakeMarker
 * create a view per participant and passes each to InitParticipant with the bar's width.
 */
#pragma once
// The template parts of the piggy race's tier bars (included by piggy_race_tier_progress_element.h).

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_build.h"
#include "events/piggy_race/piggy_race_tier_progress_element.h"

namespace events {

template <class T>
void PiggyRaceTierProgressElement<T>::Init(std::int32_t tierIndex, std::int32_t maxTierIndex, std::int32_t tierPrize,
                                           std::int32_t starsPrize,
                                           const std::vector<const PiggyRaceParticipant*>& participants,
                                           TierCompleted onTierCompleted) {
  m_TierIndex = tierIndex;
  m_TierPrize = tierPrize;
  m_StarsPrize = starsPrize;
  m_OnTierCompleted = std::move(onTierCompleted);
  // The top bar takes the first icon variant, lower bars the next ones, the lowest share the last.
  if (!m_PiggyRaceTierIcons.empty()) {
    const auto last = static_cast<std::int32_t>(m_PiggyRaceTierIcons.size()) - 1;
    // The clamp keeps the index inside the icon list. With three icons and maxTierIndex 4, tier 4
    // gives 0, tier 3 gives 1, and tier 1 gives 3, cut to 2.
    const std::int32_t variant = std::clamp(maxTierIndex - tierIndex, 0, last);
    for (std::int32_t i = 0; i <= last; ++i) {
      if (PiggyRaceTierIcon* icon = m_PiggyRaceTierIcons[static_cast<std::size_t>(i)].Get()) {
        icon->GetGameObject().SetActive(i == variant);
        if (i == variant) {
          m_CurrentTierIcon = engine::Handle<PiggyRaceTierIcon>(icon);
          icon->Init(tierIndex);
        }
      }
    }
  }
  const engine::ui::RectTransform* bar = m_ProgressRectTransform.Get();
  // Without a progress rect the width is 0, and markers are still made.
  const float tierWidth = bar ? bar->SizeDelta().x : 0.0f;
  // Rivals first, the best placed last, so that it is drawn above the others; the player on top.
  std::vector<const PiggyRaceParticipant*> order;
  for (const PiggyRaceParticipant* p : participants) {
    if (p) order.push_back(p);
  }
  // Sorts by descending Position: rivals at 1, 3 and 2 with the player at 2 become 3, 2, 1,
  // player. Ties keep the caller's order.
  std::stable_sort(order.begin(), order.end(), [](const PiggyRaceParticipant* a, const PiggyRaceParticipant* b) {
    if (a->IsPlayer != b->IsPlayer) return !a->IsPlayer;
    return a->CurrentProgress.Position > b->CurrentProgress.Position;
  });
  engine::GameObject* root = m_ParticipantsRoot.Get();
  // MakeTierBar does not set m_MakeMarker; if it is still empty here, the icon and values are set
  // but no markers appear.
  if (!root || !m_MakeMarker) return;
  for (const PiggyRaceParticipant* p : order) {
    T* view = m_MakeMarker(*root, p->IsPlayer);
    if (!view) continue;
    InitParticipant(*view, tierIndex, *p, tierWidth);
    m_ParticipantViews.emplace_back(view);
  }
}

template <class TBar>
TBar& MakeTierBar(engine::GameObject& parent, const std::string& name, float width, float height, int iconVariants) {
  namespace build = engine::ui::build;
  engine::GameObject& go = build::Rect(parent, name, {width + 200.0f, height}, {0, 0});
  auto& bar = go.AddComponent<TBar>();
  build::Panel(go, "Background", {width + 200.0f, height}, {0, 0}).SetColor({0.18f, 0.2f, 0.32f, 1});
  auto& progress = build::Panel(go, "Progress", {width, height * 0.4f}, {80.0f, 0});
  progress.SetColor({0.3f, 0.34f, 0.5f, 1});
  // Init takes the tier width from this rect, so it must be the progress panel, not the
  // background, which is 200 wider.
  bar.m_ProgressRectTransform =
      engine::Handle<engine::ui::RectTransform>(progress.GetGameObject().template GetComponent<engine::ui::RectTransform>());
  engine::GameObject& markers = build::Rect(progress.GetGameObject(), "Participants", {width, height}, {0, 0});
  if (auto* rect = markers.template GetComponent<engine::ui::RectTransform>()) {
    // Anchors and pivot share the left middle, so the offset runs from the progress panel's left
    // end to this rect's own left end.
    rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rect->SetPivot({0.0f, 0.5f});
  }
  bar.m_ParticipantsRoot = engine::Handle<engine::GameObject>(&markers);
  // With zero variants the list stays empty and Init skips the icon choice.
  for (int i = 0; i < iconVariants; ++i) {
    engine::GameObject& iconObject = build::Rect(go, "TierIcon" + std::to_string(i), {110, 110}, {-width / 2.0f - 20.0f, 0});
    build::Panel(iconObject, "Look", {110, 110}, {0, 0}).SetColor({0.95f, 0.6f - 0.15f * static_cast<float>(i), 0.7f, 1});
    auto& icon = iconObject.AddComponent<PiggyRaceTierIcon>();
    icon.m_TierLabel = engine::Handle<engine::ui::Text>(&build::Label(iconObject, "Tier", "", {0, 0}, 44));
    bar.m_PiggyRaceTierIcons.emplace_back(&icon);
  }
  return bar;
}

}  // namespace events
