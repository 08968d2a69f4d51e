#pragma once
// Owns the loaded scenes and every scene object of one engine, runs the components'
// lifecycle for the frame loop, and loads scenes registered by index.
//
//   scenes.RegisterScene(0, "Boot", [](Scene& s) {
//   s.CreateGameObject("Preload").AddComponent<Preload>(); }); scenes.LoadScene(0); // single, at
//   the next frame start auto op = scenes.LoadSceneAsync(1, /*additive=*/true);
//   op->SetAllowSceneActivation(false);                   // held at progress 0.9
//   ... op->SetAllowSceneActivation(true);                // activates at the next frame start
//
// Loads are processed in order at the start of a frame; a load waiting for activation holds
// back the loads queued after it. Objects marked with DontDestroyOnLoad live in a scene of
// their own that no load unloads.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace engine {

class Time;
class RoutineScheduler;
class TaskScheduler;

// A scene load in progress.
class AsyncOperation {
 public:
  // 0 when queued, 0.9 once loaded and waiting for activation, 1 when done.
  float Progress() const { return m_Progress; }
  bool IsDone() const { return m_IsDone; }
  bool AllowSceneActivation() const { return m_AllowSceneActivation; }
  void SetAllowSceneActivation(bool allow) { m_AllowSceneActivation = allow; }
  // The scene index being loaded.
  int BuildIndex() const { return m_BuildIndex; }
  bool Additive() const { return m_Additive; }
  // The loaded scene once done (null before; null again after it was unloaded).
  Scene* LoadedScene() const;

  // Raised once, in the frame the operation becomes done (after the scene's objects woke).
  Event<void(AsyncOperation&)> OnCompleted;

 private:
  friend class SceneManager;
  SceneManager* m_Manager = nullptr;
  int m_BuildIndex = -1;
  bool m_Additive = false;
  bool m_Unload = false;
  float m_Progress = 0.0f;
  bool m_IsDone = false;
  bool m_AllowSceneActivation = true;
  bool m_Started = false;  // has been seen by one frame's processing
  std::uint64_t m_SceneId = 0;
};

class SceneManager {
 public:
  using SceneBuilder = std::function<void(Scene&)>;
  // Called on the fresh root before it is activated (the DI container injects here).
  using InstantiateHook = std::function<void(GameObject&)>;

  SceneManager(const Time& time, RoutineScheduler& routines, TaskScheduler& tasks);
  // Destroys every object (OnDisable and OnDestroy run).
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  const Time& GetTime() const { return m_Time; }
  RoutineScheduler& Routines() const { return m_Routines; }
  TaskScheduler& Tasks() const { return m_Tasks; }

  // --- Scenes by index ---------------------------------------------------------------
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  bool HasScene(int buildIndex) const;
  // Single load: every loaded scene but the kept-objects scene is unloaded, then the scene is
  // built and becomes the active scene. Takes effect at the start of the next frame.
  // An unregistered index is a logged error (returns null).
  std::shared_ptr<AsyncOperation> LoadScene(int buildIndex);
  // Additive loads keep the other scenes and do not change the active scene. The operation
  // reaches progress 0.9 at the next frame start and finishes only when activation is allowed.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, bool additive);
  // Unloads every loaded scene with this index at the next frame start.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);

  // The scene new objects go to. At construction an empty start-up scene "Untitled" exists.
  Scene& GetActiveScene() const { return *m_ActiveScene; }
  bool SetActiveScene(Scene& scene);
  Scene* GetSceneByBuildIndex(int buildIndex) const;
  Scene* GetSceneByName(std::string_view name) const;
  // Loaded scenes in load order (the kept-objects scene not included).
  std::vector<Scene*> LoadedScenes() const;
  // The same walk without a list: f(const Scene&) for each, in load order.
  template <class F>
  void ForEachLoadedScene(F&& f) const {
    for (std::size_t i = 1; i < m_Scenes.size(); ++i) {
      if (m_Scenes[i]->IsLoaded()) f(static_cast<const Scene&>(*m_Scenes[i]));
    }
  }
  Scene& DontDestroyOnLoadScene() const { return *m_DontDestroyScene; }

  // --- Objects -------------------------------------------------------------------------
  // A new object: a child of parent, or a root of the active scene when parent is null.
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // Builds the template under parent (or as a root of the active scene); the hook runs on
  // the fresh root before anything in the tree is activated. Returns null for an invalid
  // template.
  GameObject* Instantiate(const Template& original, Transform* parent = nullptr,
                          const InstantiateHook& beforeActivation = {});

  // Marks the object (and its descendants) or component for destruction at the end of the
  // frame. Handles to it read as gone afterwards. Destroying twice is harmless.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Destroys now. Never call it from a callback of the object being destroyed.
  void DestroyImmediate(GameObject* object);
  // Keeps a root object (and its children) across scene loads; a non-root is refused with
  // a warning, as only whole trees can be kept.
  void DontDestroyOnLoad(GameObject* object);

  // Searches all loaded scenes, kept-objects scene included, depth-first in order.
  GameObject* Find(std::string_view name, bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Scene* s : AllScenes()) {
      if (T* t = s->template FindObjectOfType<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : AllScenes()) {
      auto part = s->template FindObjectsOfType<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // --- Frame-loop phases (FrameLoop calls these) -------------------------------------
  void ProcessSceneOperations();
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  // Destroys what was marked this frame.
  void FlushDestroyed();

  std::size_t ObjectCount() const { return m_ObjectCount; }
  // Changes whenever objects change places in the hierarchy (a new parent, another sibling
  // index, another scene, a scene loaded or unloaded), for caches of hierarchy order.
  std::uint64_t HierarchyVersion() const { return m_HierarchyVersion; }

  // State that the components of one kind share within this engine (the UI keeps its list of
  // canvases here). Made on first use; it outlives every object of the manager.
  template <class T>
  T& Shared() {
    static const char key = 0;
    for (auto& [k, p] : m_Shared) {
      if (k == &key) return *static_cast<T*>(p.get());
    }
    auto owned = std::make_shared<T>();
    T& ref = *owned;
    m_Shared.emplace_back(&key, std::move(owned));
    return ref;
  }
  // Components the frame loop calls each frame (started, enabled, active, with a per-frame
  // callback).
  std::size_t LiveComponentCount() const {
    return m_Live.size() - m_LiveHoles + m_LiveAdded.size();
  }

 private:
  friend class GameObject;
  friend class Component;
  friend class Scene;
  friend class Transform;
  friend class AsyncOperation;

  struct Registration {
    std::string name;
    SceneBuilder builder;
  };

  std::vector<Scene*> AllScenes() const;
  Scene* SceneById(std::uint64_t id) const;
  Scene& NewScene(std::string name, int buildIndex);
  void UnloadScene(Scene& scene);
  void ActivateOperation(AsyncOperation& op);
  std::shared_ptr<AsyncOperation> Queue(int buildIndex, bool additive, bool unload);

  void Register(Component& c);
  void Unregister(Component& c);
  void QueueStart(Component& c);
  // Puts the component in the frame loop's list or takes it out, after a change of its
  // started / enabled-and-active / destroyed state.
  void Relist(Component& c);
  // Merges the components listed since into the list and closes its holes (between passes).
  void TidyLive();
  static bool EarlierOrder(const Component* a, const Component* b);
  GameObject& CreateObject(std::string name, Transform* parent, bool constructing);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  // Tells the components of the moved object's tree and of its old and new parents.
  void HierarchyChanged(GameObject& moved, GameObject* oldParent, GameObject* newParent);
  void ChildrenReordered(GameObject* parent);
  void RunOnComponents(void (Component::*fn)(), std::uint8_t callback, const char* what);

  // Guarded lifecycle call: an exception is logged and the frame goes on.
  void Call(Component& c, void (Component::*fn)(), const char* what);

  // First, so that it goes last: objects reach it while they are destroyed.
  std::vector<std::pair<const void*, std::shared_ptr<void>>> m_Shared;
  std::uint64_t m_HierarchyVersion = 0;
  const Time& m_Time;
  RoutineScheduler& m_Routines;
  TaskScheduler& m_Tasks;
  std::map<int, Registration> m_Registered;
  std::vector<std::unique_ptr<Scene>> m_Scenes;  // load order; [0] is the kept-objects scene
  Scene* m_ActiveScene = nullptr;
  Scene* m_DontDestroyScene = nullptr;
  Scene* m_BuildingScene = nullptr;  // parent-less objects go here while a scene is built
  std::uint64_t m_LastSceneId = 0;
  std::vector<std::shared_ptr<AsyncOperation>> m_Operations;

  // The components that get the per-frame callbacks: started, enabled, on an active object and
  // overriding at least one of them, in creation order (the order they are called in). Kept as
  // they change, so a frame never walks the components that sleep in pools. Removal leaves a
  // hole; components listed during a pass wait in m_LiveAdded (also in creation order), which
  // the pass visits too, and are merged in between passes.
  std::vector<Component*> m_Live;
  std::vector<Component*> m_LiveAdded;
  std::vector<Component*> m_LiveScratch;  // merge buffer, kept to avoid allocating
  std::size_t m_LiveHoles = 0;
  std::uint64_t m_LastOrder = 0;
  int m_IterationDepth = 0;
  std::vector<Handle<Component>> m_PendingStart;
  std::vector<Handle<Component>> m_SpareStartList;
  std::vector<Handle<Object>> m_PendingDestroy;
  // The lists a flush and a destruction walk, kept between uses with their room so that
  // destroying in play allocates nothing (a nested use makes its own).
  std::vector<Handle<Object>> m_DestroyRoundSpare;
  std::vector<Handle<GameObject>> m_DestroyTreeSpare;
  static constexpr std::size_t kDestroyRoomAhead = 256;
  std::size_t m_ObjectCount = 0;
  bool m_ShuttingDown = false;
};

// Shorthands through the object's own manager.
void Destroy(GameObject* object);
void Destroy(GameObject& object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);
GameObject* Instantiate(const Template& original, Transform& parent,
                        const SceneManager::InstantiateHook& beforeActivation = {});

}  // namespace engine
