#pragma once
// Canvas (root of a drawn UI tree, with its sorting as data), its scaler (reference
// resolution fitted to the screen) and canvas groups (alpha and input of a subtree).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class CanvasScaler;
class ContentSizeFitter;
class ITextMeasurer;
class LayoutGroup;
class RectTransform;
class UISystem;
struct CanvasRegistry;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// A root canvas is synced (its layout rebuilt, its rectangles computed top-down and its
// Transforms written) only when something in its tree changed: the setters that change a
// layout mark it dirty, and the UI system syncs the dirty root canvases at the end of the frame.
class Canvas final : public UIBehaviour {
 public:
  ~Canvas() override;
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformParentChanged() override;
  const char* TypeName() const override { return "Canvas"; }
  std::string Describe() const override;

  RenderMode GetRenderMode() const { return m_RenderMode; }
  void SetRenderMode(RenderMode mode) { m_RenderMode = mode; }
  // Drawing order among canvases: higher is drawn later (on top). A nested canvas uses its
  // own order only with override sorting; otherwise it draws as part of its parent canvas.
  int SortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int order);
  bool OverrideSorting() const { return m_OverrideSorting; }
  void SetOverrideSorting(bool v);
  const std::string& SortingLayerName() const { return m_SortingLayerName; }
  void SetSortingLayerName(std::string name) { m_SortingLayerName = std::move(name); }
  int SortingLayerId() const { return m_SortingLayerId; }
  void SetSortingLayerId(int id);

  // No canvas above it.
  bool IsRootCanvas() const;
  // Its own sorting entry: a root canvas, or a nested one with override sorting.
  bool HasOwnSorting() const { return IsRootCanvas() || m_OverrideSorting; }
  // The root canvas of this one (itself when root).
  Canvas* RootCanvas();

  // Screen pixels per canvas unit (set by the scaler or by hand).
  float ScaleFactor() const { return m_ScaleFactor; }
  void SetScaleFactor(float f);
  // The screen the canvas spans, in pixels (kept by the UI system).
  Vector2 ScreenSize() const { return m_ScreenSize; }
  void SetScreenSize(Vector2 size);

  // Syncs a root canvas now, dirty or not: the scale from the scaler (if any), the layout,
  // the rectangles and the Transforms of the active tree.
  void Refresh();
  // Syncs a root canvas when something in it changed since its last sync (the UI system calls
  // it at the end of every frame).
  void Sync();
  // Something in this canvas's tree changed its layout (a nested canvas passes it to its root).
  void SetDirty();
  // Objects of the tree came, went or moved: the tree is walked again at the next sync.
  void SetStructureDirty();
  bool IsDirty() const { return m_Dirty || m_StructureDirty; }
  // How many times this canvas was synced.
  std::uint64_t SyncCount() const { return m_SyncCount; }

  // How the texts below this canvas are measured (kept by the UI system; null: estimated).
  const ITextMeasurer* TextMeasurer() const { return m_TextMeasurer; }
  void SetTextMeasurer(const ITextMeasurer* measurer);

 private:
  friend class RectTransform;
  friend class UISystem;

  // The tree as the last structure walk found it: active objects in depth-first order.
  struct Node {
    RectTransform* rect = nullptr;
    int parent = -1;  // the parent's node when the parent has a rectangle
    Handle<LayoutGroup> group;
    Handle<ContentSizeFitter> fitter;
  };
  // The values cached in the tree's rectangles are those of the last sync.
  bool IsCacheCurrent(std::uint64_t stamp) const {
    return stamp == m_SyncStamp && (!m_Dirty || m_WritingTree);
  }
  void WalkTree();
  void WalkObject(GameObject& object, int parent);
  void RunLayout();
  void WriteTree();
  CanvasRegistry* Registry() const;
  void ChangedSorting();

  std::vector<Node> m_Nodes;
  Handle<CanvasScaler> m_Scaler;
  bool m_HasLayout = false;
  bool m_Dirty = true;
  bool m_StructureDirty = true;
  bool m_WritingTree = false;
  bool m_Registered = false;
  mutable bool m_IsRoot = true;
  mutable std::uint64_t m_RootKnownAt = 0;
  std::uint64_t m_SyncStamp = 1;
  std::uint64_t m_SyncCount = 0;
  CanvasRegistry* m_Registry = nullptr;

  RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
  int m_SortingOrder = 0;
  bool m_OverrideSorting = false;
  std::string m_SortingLayerName = "Default";
  int m_SortingLayerId = 0;
  float m_ScaleFactor = 1.0f;
  Vector2 m_ScreenSize{1080.0f, 1920.0f};
  const ITextMeasurer* m_TextMeasurer = nullptr;
};

class CanvasScaler final : public UIBehaviour {
 public:
  void Load(const nlohmann::json& data) override;
  void OnEnable() override { SetStructureDirty(); }
  void OnDisable() override { SetStructureDirty(); }
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  const char* TypeName() const override { return "CanvasScaler"; }

  ScaleMode UiScaleMode() const { return m_ScaleMode; }
  void SetUiScaleMode(ScaleMode m) {
    m_ScaleMode = m;
    SetLayoutDirty();
  }
  Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
  void SetReferenceResolution(Vector2 r) {
    m_ReferenceResolution = r;
    SetLayoutDirty();
  }
  ScreenMatchMode GetScreenMatchMode() const { return m_MatchMode; }
  void SetScreenMatchMode(ScreenMatchMode m) {
    m_MatchMode = m;
    SetLayoutDirty();
  }
  float MatchWidthOrHeight() const { return m_Match; }
  void SetMatchWidthOrHeight(float m) {
    m_Match = m;
    SetLayoutDirty();
  }
  float ReferencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
  void SetReferencePixelsPerUnit(float v) { m_ReferencePixelsPerUnit = v; }
  // Used in constant pixel size mode.
  float ConstantScaleFactor() const { return m_ConstantScale; }
  void SetConstantScaleFactor(float f) {
    m_ConstantScale = f;
    SetLayoutDirty();
  }

  // Screen pixels per canvas unit for this screen size.
  float ComputeScaleFactor(Vector2 screenSize) const;

 private:
  ScaleMode m_ScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 m_ReferenceResolution{1080.0f, 1920.0f};
  ScreenMatchMode m_MatchMode = ScreenMatchMode::Expand;
  float m_Match = 0.0f;
  float m_ReferencePixelsPerUnit = 100.0f;
  float m_ConstantScale = 1.0f;
};

// Alpha and input of a subtree. Groups multiply down the hierarchy unless a group ignores
// its parents' groups.
class CanvasGroup final : public UIBehaviour {
 public:
  void Load(const nlohmann::json& data) override;
  const char* TypeName() const override { return "CanvasGroup"; }
  std::string Describe() const override;

  float Alpha() const { return m_Alpha; }
  void SetAlpha(float a) { m_Alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
  bool Interactable() const { return m_Interactable; }
  void SetInteractable(bool v) { m_Interactable = v; }
  bool BlocksRaycasts() const { return m_BlocksRaycasts; }
  void SetBlocksRaycasts(bool v) { m_BlocksRaycasts = v; }
  bool IgnoreParentGroups() const { return m_IgnoreParentGroups; }
  void SetIgnoreParentGroups(bool v) { m_IgnoreParentGroups = v; }

 private:
  float m_Alpha = 1.0f;
  bool m_Interactable = true;
  bool m_BlocksRaycasts = true;
  bool m_IgnoreParentGroups = false;
};

// What the canvas groups above an object (itself included) allow. Disabled groups and groups
// on inactive objects do not count.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState ResolveGroups(const GameObject& object);

}  // namespace engine::ui
