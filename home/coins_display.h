#pragma once
// Coin and counter widgets: a coin amount in a format, a coin display that follows the balance
// by itself, a small counter ("x3"), and a filled bar with an element riding on its edge.

#include <string>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace foundation {
class UIParticle;
}

namespace game {
class ICurrencyManager;
}  // namespace game

namespace home {
class CoinsDisplay : public engine::Component {
 public:
  engine::Handle<engine::Transform> m_IconTransform;
  std::string m_Formatting = "${0}";
  engine::Handle<engine::ui::Text> m_AmountDisplay;
  game::ICurrencyManager* m_CurrencyManager = nullptr;
  int Amount = 0;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;

  // Amount = the current balance, then the label.
  void Refresh();
  void SetAmount(int amount);
  void IncrementDisplayedAmount(int amount);
  // The coin icon's world position (a particle target).
  engine::Vector3 IconPosition() const;
  std::string Label() const;

 protected:
  void UpdateLabel();
};

// Shows the balance after every change of it.
class ReactiveCoinsDisplay : public CoinsDisplay {
 public:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::EventToken m_Token = 0;
};

class UiCounter : public engine::Component {
 public:
  std::string m_CounterFormat = "x{0}";
  engine::Handle<engine::ui::Text> m_CounterLabel;
  int Value = 0;

  void SetValue(int value);
  void SetValue(const std::string& text);
};

class ProgressBarWithFollowProgress : public engine::Component {
 public:
  engine::Handle<engine::ui::Image> m_FillProgressImage;
  std::string m_FullProgressSprite;
  std::string m_NotFullProgressSprite;
  engine::Handle<engine::ui::RectTransform> m_Follow;
  engine::Handle<foundation::UIParticle> m_UIParticle;

  void OnEnable() override;
  void SetProgress(float progress);
  void EnableParticles();

 private:
  float m_PreviousProgress = 0.0f;
};

}  // namespace home
