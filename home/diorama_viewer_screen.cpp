#include "home/diorama_viewer_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/math/smooth_damp.h"
#include "engine/time/time.h"
#include "foundation/localization/i_localization.h"
#include "home/diorama_progression_descriptor.h"
#include "home/diorama_tracking.h"
#include "home/diorama_world_controller.h"
#include "home/i_diorama_bonus_coins.h"
#include "home/i_diorama_progress.h"
#include "home/incremental_button.h"

namespace home {

namespace {

// A critically damped follow of an angle (degrees), the shortest way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta < -180.0f) delta += 360.0f;
  return engine::SmoothDamp(current, current + delta, velocity, smoothTime, dt);
}

}  // namespace

std::string DioramaTitle(const std::string& titleFormat, int dioramaIndex,
                         const DioramaProgressionDescriptor& descriptor,
                         foundation::ILocalization* localization) {
  const std::string& key = descriptor.GetDioramaName(dioramaIndex);
  std::string name = localization ? localization->GetTranslation(key) : key;
  if (descriptor.IsNumberDiorama(dioramaIndex)) name += " " + std::to_string(dioramaIndex + 1);
  std::string title = ApplyCompositeFormat(titleFormat, std::to_string(dioramaIndex + 1));
  for (std::size_t at = title.find("{1}"); at != std::string::npos; at = title.find("{1}", at + name.size())) {
    title.replace(at, 3, name);
  }
  return title;
}

// ---- viewer ---------------------------------------------------------------------------------

void DioramaViewerScreen::Inject(engine::di::Container& c) {
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
  if (!m_DioramaProgressionDescriptor) {
    m_DioramaProgressionDescriptor = c.TryResolve<DioramaProgressionDescriptor>();
  }
  if (!m_DioramaWorldController) m_DioramaWorldController = c.TryResolve<DioramaWorldController>();
  if (!m_GameplayRewardsManager) m_GameplayRewardsManager = c.TryResolve<DioramaBonusCoinsConfig>();
  if (!m_DioramaTracking) m_DioramaTracking = c.TryResolve<DioramaTracking>();
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
}

int DioramaViewerScreen::CurrentIndex() const {
  const IDioramaProgressData* data = m_DioramaProgress ? m_DioramaProgress->Data() : nullptr;
  return data ? data->DioramaIndex() : 0;
}

void DioramaViewerScreen::Open(DioramaViewerScreenProperties properties) {
  m_Properties = std::move(properties);
  m_Open = true;
  engine::log::Debug("Audio: {}", m_EnterViewerSfx);
  const int current = CurrentIndex();
  if (m_DioramaTracking && m_DioramaProgressionDescriptor) {
    m_DioramaTracking->OnDioramaDetail(current,
                                       current >= m_DioramaProgressionDescriptor->DioramaCount());
  }
  if (m_DioramaWorldController) m_DioramaWorldController->SetDioramaViewerCameraMode();
  m_SelectedDiorama = current;
  m_CurrentDioramaRotation = m_TargetRotation = m_RotationVelocity = 0.0f;
  ChangeToDiorama(current);
}

void DioramaViewerScreen::ResetDioramaRotation() {
  if (m_DioramaWorldController && m_SelectedDiorama >= 0 &&
      m_DioramaWorldController->FindDiorama(m_SelectedDiorama)) {
    m_DioramaWorldController->SetSegmentsRotation(m_SelectedDiorama, 0.0f, kResetRotationDuration);
  }
  m_CurrentDioramaRotation = m_TargetRotation = m_RotationVelocity = 0.0f;
}

void DioramaViewerScreen::ChangeToDiorama(int i) {
  if (i < 0) return;
  ResetDioramaRotation();
  RefreshProgressBar(i);
  RefreshDioramaName(i);
  RefreshDioramaUnlockIcons(i);
  RefreshArrowsVisibility(i);
  RefreshRewardBonus(i);
  if (m_DioramaWorldController) m_DioramaWorldController->TransitionCameraToDiorama(i);
  if (i != m_SelectedDiorama) engine::log::Debug("Audio: {}", m_SwitchDioramaSfx);
  m_SelectedDiorama = i;
}

void DioramaViewerScreen::SelectPrevDiorama() {
  if (m_LeftArrow) ChangeToDiorama(m_SelectedDiorama - 1);
}

void DioramaViewerScreen::SelectNextDiorama() {
  if (m_RightArrow) ChangeToDiorama(m_SelectedDiorama + 1);
}

void DioramaViewerScreen::RefreshProgressBar(int i) {
  const int current = CurrentIndex();
  m_ProgressBar = i < current   ? 1.0f
                  : i > current ? 0.0f
                                : (m_DioramaProgress ? m_DioramaProgress->CurrentDioramaProgressFactor() : 0.0f);
}

void DioramaViewerScreen::RefreshDioramaName(int i) {
  m_Title = m_DioramaProgressionDescriptor
                ? DioramaTitle(m_TitleFormat, i, *m_DioramaProgressionDescriptor, m_Localization)
                : std::to_string(i + 1);
}

void DioramaViewerScreen::RefreshDioramaUnlockIcons(int i) {
  m_Locked = i > CurrentIndex();
}

void DioramaViewerScreen::RefreshArrowsVisibility(int i) {
  const int count = m_DioramaProgressionDescriptor ? m_DioramaProgressionDescriptor->DioramaCount() : 0;
  m_LeftArrow = i > 0;
  m_RightArrow = i < count || i < CurrentIndex();
}

void DioramaViewerScreen::RefreshRewardBonus(int i) {
  const float multiplier = m_GameplayRewardsManager ? m_GameplayRewardsManager->GetMultiplier(i + 1) : 1.0f;
  const float percent = std::nearbyint((multiplier - 1.0f) * 100.0f);
  m_RewardBonusText = std::to_string(static_cast<int>(percent)) + "%";
}

void DioramaViewerScreen::OnDrag(float deltaX) {
  if (m_ScreenWidth <= 0.0f) return;
  m_TargetRotation += m_MaxRotationDegrees * (deltaX / (-0.5f * m_ScreenWidth));
  m_TargetRotation = std::clamp(m_TargetRotation, -m_MaxRotationDegrees, m_MaxRotationDegrees);
}

void DioramaViewerScreen::Update() {
  if (!m_Open || m_SelectedDiorama < 0) return;
  if (m_CurrentDioramaRotation == m_TargetRotation && m_RotationVelocity == 0.0f) return;
  m_CurrentDioramaRotation = SmoothDampAngle(m_CurrentDioramaRotation, m_TargetRotation,
                                             m_RotationVelocity, kRotationSmoothTime,
                                             GetTime().DeltaTime());
  if (m_DioramaWorldController && m_DioramaWorldController->FindDiorama(m_SelectedDiorama)) {
    m_DioramaWorldController->SetSegmentsRotation(m_SelectedDiorama, m_CurrentDioramaRotation, 0.0f);
  }
}

void DioramaViewerScreen::OnCloseButtonPressed() {
  if (!m_Open) return;
  if (m_DioramaWorldController) m_DioramaWorldController->TransitionCameraToDiorama(CurrentIndex());
  ResetDioramaRotation();
  if (m_DioramaWorldController) m_DioramaWorldController->SetHomeScreenCameraMode();
  m_Open = false;
  if (auto callback = std::move(m_Properties.OnClosedCallback)) callback();
}

// ---- widgets --------------------------------------------------------------------------------

void DioramaTitleInfo::Inject(engine::di::Container& c) {
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
  if (!m_DioramaProgressionDescriptor) {
    m_DioramaProgressionDescriptor = c.TryResolve<DioramaProgressionDescriptor>();
  }
  if (!m_Localization) m_Localization = c.TryResolve<foundation::ILocalization>();
}

void DioramaTitleInfo::RefreshDioramaName(int i) {
  if (m_DioramaProgressionDescriptor) {
    m_Title = DioramaTitle(m_TitleFormat, i, *m_DioramaProgressionDescriptor, m_Localization);
  }
}

void DioramaTitleInfo::Update() {
  if (m_Written) return;
  m_Written = true;
  const IDioramaProgressData* data = m_DioramaProgress ? m_DioramaProgress->Data() : nullptr;
  RefreshDioramaName(data ? data->DioramaIndex() : 0);
}

void DioramaVisualProgressBar::Inject(engine::di::Container& c) {
  if (!m_DioramaProgress) m_DioramaProgress = c.TryResolve<IDioramaProgress>();
}

void DioramaVisualProgressBar::OnEnable() {
  m_Fill = m_DioramaProgress ? m_DioramaProgress->CurrentDioramaProgressFactor() : 0.0f;
}

}  // namespace home
