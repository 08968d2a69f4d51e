/*
 * Owns the scenes and drives their objects: loading, creation, destruction and per-frame
 * callbacks. Requests are queued and carried out later: loads by ProcessSceneOperations, first
 * Starts by RunPendingStarts, Destroy calls by FlushDestroyed. Started, enabled components with
 * per-frame callbacks sit in m_Live in creation order; Relist adds or removes one when its flags
 * change, and TidyLive merges the changes between passes. Component callbacks go through Call,
 * which logs exceptions; they may create or destroy objects, so loops here rely on handles,
 * indices and copied lists.
 */
#include "engine/scene/scene_manager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "engine/log/log.h"
#include "engine/routine/routine.h"
#include "engine/time/time.h"

namespace engine {

namespace {
// The demangled buffer is allocated with malloc, so it is copied into the string and then freed.
// When demangling fails the raw name is used, and free accepts the null pointer.
std::string TypeName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && demangled) ? demangled : mangled;
  std::free(demangled);
  return out;
}
}  // namespace

// Looks the scene up by id on each call instead of keeping a pointer, so the result turns null
// once the scene is unloaded. It is also null until a load has finished.
Scene* AsyncOperation::LoadedScene() const {
  return m_Manager && m_SceneId ? m_Manager->SceneById(m_SceneId) : nullptr;
}

SceneManager::SceneManager(const Time& time, RoutineScheduler& routines, TaskScheduler& tasks)
    : m_Time(time), m_Routines(routines), m_Tasks(tasks) {
  m_PendingDestroy.reserve(kDestroyRoomAhead);
  m_DestroyRoundSpare.reserve(kDestroyRoomAhead);
  m_DestroyTreeSpare.reserve(kDestroyRoomAhead);
  // Must be the first scene made: index 0 of m_Scenes belongs to the kept objects, and the loops
  // that start at 1 rely on that to leave it out.
  m_DontDestroyScene = &NewScene("DontDestroyOnLoad", -1);
  m_DontDestroyScene->m_Loaded = true;
  m_ActiveScene = &NewScene("Untitled", -1);
  m_ActiveScene->m_Loaded = true;
}

SceneManager::~SceneManager() {
  // Set first, so that UnloadScene does not make a fresh "Untitled" scene each time the last
  // loaded one goes, which would keep the loop below from ending.
  m_ShuttingDown = true;
  m_Operations.clear();
  m_PendingStart.clear();
  m_PendingDestroy.clear();
  // Loaded scenes in reverse load order, the kept objects last.
  while (m_Scenes.size() > 1) UnloadScene(*m_Scenes.back());
  UnloadScene(*m_Scenes.front());
  m_Scenes.clear();
}

// --- scenes ----------------------------------------------------------------------------

Scene& SceneManager::NewScene(std::string name, int buildIndex) {
  ++m_HierarchyVersion;
  // Each scene takes the next id and the last place in the list, so an id held by an old operation
  // does not match a later scene with the same build index.
  m_Scenes.push_back(
      std::unique_ptr<Scene>(new Scene(*this, std::move(name), buildIndex, ++m_LastSceneId)));
  return *m_Scenes.back();
}

void SceneManager::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  if (m_Registered.count(buildIndex)) log::Warning("Scene {} registered again", buildIndex);
  // A repeated index replaces the name and builder for later loads; scenes already built from it
  // stay as they are.
  m_Registered[buildIndex] = Registration{std::move(name), std::move(builder)};
}

bool SceneManager::HasScene(int buildIndex) const {
  return m_Registered.count(buildIndex) > 0;
}

// Only records the request; the work waits for ProcessSceneOperations. A load of an unregistered
// index returns null, so callers must check the result. An unload is not checked, because an index
// with no matching scene simply unloads nothing.
std::shared_ptr<AsyncOperation> SceneManager::Queue(int buildIndex, bool additive, bool unload) {
  if (!unload && !HasScene(buildIndex)) {
    log::Error("Scene with build index {} is not registered and cannot be loaded", buildIndex);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->m_Manager = this;
  op->m_BuildIndex = buildIndex;
  op->m_Additive = additive;
  op->m_Unload = unload;
  m_Operations.push_back(op);
  return op;
}

// Deferred like the async form: the old scenes are still there when this returns.
std::shared_ptr<AsyncOperation> SceneManager::LoadScene(int buildIndex) {
  return Queue(buildIndex, false, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, bool additive) {
  return Queue(buildIndex, additive, false);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
  return Queue(buildIndex, false, true);
}

// The kept-objects scene and a scene still being built are refused. The active scene is where
// parentless objects go when no builder is running.
bool SceneManager::SetActiveScene(Scene& scene) {
  if (&scene == m_DontDestroyScene || !scene.m_Loaded) return false;
  for (const auto& s : m_Scenes) {
    if (s.get() == &scene) {
      m_ActiveScene = &scene;
      return true;
    }
  }
  return false;
}

// With the same index loaded twice, the earliest load wins: for scenes kept, 3, 5, 3 a request for
// 3 gives the one at position 1. A scene whose builder is still running is not found.
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  for (std::size_t i = 1; i < m_Scenes.size(); ++i) {
    if (m_Scenes[i]->m_BuildIndex == buildIndex && m_Scenes[i]->m_Loaded) return m_Scenes[i].get();
  }
  return nullptr;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
  for (std::size_t i = 1; i < m_Scenes.size(); ++i) {
    if (m_Scenes[i]->m_Name == name && m_Scenes[i]->m_Loaded) return m_Scenes[i].get();
  }
  return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
  std::vector<Scene*> out;
  for (std::size_t i = 1; i < m_Scenes.size(); ++i) {
    if (m_Scenes[i]->m_Loaded) out.push_back(m_Scenes[i].get());
  }
  return out;
}

// The kept-objects scene comes last, so Find prefers a match in an ordinary loaded scene.
std::vector<Scene*> SceneManager::AllScenes() const {
  std::vector<Scene*> out = LoadedScenes();
  if (m_DontDestroyScene) out.push_back(m_DontDestroyScene);
  return out;
}

// Unlike the lookups above, this one also finds the kept-objects scene and a scene under
// construction.
Scene* SceneManager::SceneById(std::uint64_t id) const {
  for (const auto& s : m_Scenes) {
    if (s->m_Id == id) return s.get();
  }
  return nullptr;
}

void SceneManager::UnloadScene(Scene& scene) {
  ++m_HierarchyVersion;
  // Not loaded any more: objects made from here on in it never wake, so this ends.
  scene.m_Loaded = false;
  while (!scene.m_Roots.empty()) DestroyNow(*scene.m_Roots.front());
  // Searched only after the objects are gone, since their callbacks may have changed m_Scenes.
  auto it = std::find_if(m_Scenes.begin(), m_Scenes.end(),
                         [&](const auto& p) { return p.get() == &scene; });
  if (it == m_Scenes.end()) return;
  // Holds the Scene until the function returns, so the reference stays valid after the list entry
  // is erased.
  std::unique_ptr<Scene> owned = std::move(*it);
  m_Scenes.erase(it);
  if (m_ActiveScene == &scene) {
    m_ActiveScene = nullptr;
    for (std::size_t i = 1; i < m_Scenes.size(); ++i) {
      if (m_Scenes[i]->m_Loaded) {
        m_ActiveScene = m_Scenes[i].get();
        break;
      }
    }
    // CreateObject dereferences m_ActiveScene, so outside shutdown an empty scene takes over when
    // no loaded one is left.
    if (!m_ActiveScene && !m_ShuttingDown) {
      m_ActiveScene = &NewScene("Untitled", -1);
      m_ActiveScene->m_Loaded = true;
    }
  }
  if (m_BuildingScene == &scene) m_BuildingScene = nullptr;
}

void SceneManager::ActivateOperation(AsyncOperation& op) {
  if (op.m_Unload) {
    // Collected before unloading, because UnloadScene erases from m_Scenes and would upset a loop
    // over it.
    std::vector<Scene*> victims;
    for (std::size_t i = 1; i < m_Scenes.size(); ++i) {
      if (m_Scenes[i]->m_BuildIndex == op.m_BuildIndex) victims.push_back(m_Scenes[i].get());
    }
    // With scenes 3 and 5 loaded, unloading 3 gives 1 victim against 2 loaded and goes ahead; with
    // 3 alone it is 1 against 1 and is refused. A refused unload still completes: the operation
    // ends as done.
    if (!victims.empty() && victims.size() >= LoadedScenes().size()) {
      log::Error("Unloading scene {} would leave no scene loaded; load another scene instead",
                 op.m_BuildIndex);
      victims.clear();
    }
    for (Scene* s : victims) UnloadScene(*s);
  } else {
    // Queue turned away unregistered indices, so at() finds an entry here.
    const Registration& reg = m_Registered.at(op.m_BuildIndex);
    Scene& scene = NewScene(reg.name, op.m_BuildIndex);
    if (!op.m_Additive) {
      std::vector<Scene*> others;
      for (std::size_t i = 1; i < m_Scenes.size(); ++i) {
        if (m_Scenes[i].get() != &scene) others.push_back(m_Scenes[i].get());
      }
      // Made active before the others go. Otherwise unloading the old active scene would find no
      // loaded replacement, as this one is not loaded yet, and would create an "Untitled" scene
      // beside it.
      m_ActiveScene = &scene;
      for (Scene* s : others) UnloadScene(*s);
    }
    Scene* previousBuilding = m_BuildingScene;
    // While this is set, objects created without a parent land in the new scene, even when an
    // additive load leaves another scene active.
    m_BuildingScene = &scene;
    if (reg.builder) {
      // A builder that throws does not cancel the load: what it made so far stays and is woken
      // below.
      try {
        reg.builder(scene);
      } catch (const std::exception& e) {
        log::Exception("scene builder '" + reg.name + "'", e);
      } catch (...) {
        log::UnknownException("scene builder '" + reg.name + "'");
      }
    }
    m_BuildingScene = previousBuilding;
    // Wake the whole scene now, roots in order.
    scene.m_Loaded = true;
    // Goes by index and reads the size again each time, because an Awake may add roots and move
    // the vector's storage.
    for (std::size_t i = 0; i < scene.m_Roots.size(); ++i) scene.m_Roots[i]->RefreshActive();
    // Set after waking, so LoadedScene stays null while the Awake calls run.
    op.m_SceneId = scene.m_Id;
  }
  // Finished before the event fires, so that handlers see the operation as done and can reach the
  // loaded scene. A throwing handler is logged and the rest of the queue goes on.
  op.m_Progress = 1.0f;
  op.m_IsDone = true;
  try {
    op.OnCompleted.Invoke(op);
  } catch (const std::exception& e) {
    log::Exception("scene operation completed", e);
  } catch (...) {
    log::UnknownException("scene operation completed");
  }
}

void SceneManager::ProcessSceneOperations() {
  // Only what was queued before this frame; loads queued while activating wait a frame.
  std::size_t n = m_Operations.size();
  for (std::size_t k = 0; k < n && !m_Operations.empty(); ++k) {
    // This copy keeps the operation alive after its queue entry is erased, even if the caller
    // dropped theirs.
    std::shared_ptr<AsyncOperation> op = m_Operations.front();
    if (!op->m_Started) {
      op->m_Started = true;
      op->m_Progress = 0.9f;
    }
    // A held load stays at the front with progress 0.9 and is tried again on the next call. With a
    // held A before B, B waits too, even if B is an unload. The flag does not hold an unload
    // itself.
    if (!op->m_Unload && !op->m_AllowSceneActivation) break;  // holds back the queue
    m_Operations.erase(m_Operations.begin());
    ActivateOperation(*op);
  }
}

// --- objects ---------------------------------------------------------------------------

GameObject& SceneManager::CreateObject(std::string name, Transform* parent, bool constructing) {
  if (parent) {
    // A child joins its parent's scene, whichever scene is active or being built.
    GameObject& pg = parent->GetGameObject();
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, pg.GetScene(), std::move(name)));
    GameObject& ref = *go;
    // The parent and the construction flag must be set before RefreshActive, which works out from
    // them whether the object is active.
    ref.m_Parent = &pg;
    ref.m_Constructing = constructing;
    pg.m_Children.push_back(std::move(go));
    ref.RefreshActive();
    return ref;
  }
  // A running builder's scene comes before the active one.
  Scene& target = m_BuildingScene ? *m_BuildingScene : *m_ActiveScene;
  auto go = std::unique_ptr<GameObject>(new GameObject(*this, target, std::move(name)));
  GameObject& ref = *go;
  ref.m_Constructing = constructing;
  target.m_Roots.push_back(std::move(go));
  ref.RefreshActive();
  return ref;
}

GameObject& SceneManager::CreateGameObject(std::string name, Transform* parent) {
  return CreateObject(std::move(name), parent, false);
}

// Builds the root with m_Constructing set, so components attach without Awake or OnEnable. The
// hook then sees the finished but sleeping tree, and a single RefreshActive wakes it. If Build or
// the hook throws, the error is logged and the object, perhaps partly built, is still activated.
GameObject* SceneManager::Instantiate(const Template& original, Transform* parent,
                                      const InstantiateHook& beforeActivation) {
  if (!original.Valid()) {
    log::Error("Cannot instantiate template '{}': it is empty", original.Name());
    return nullptr;
  }
  GameObject& root = CreateObject(original.Name(), parent, true);
  // Build, the hook or an Awake may destroy the root, so the handle is asked before the reference
  // is used again and supplies the returned pointer.
  Handle<GameObject> keep(root);
  try {
    original.Build(root);
  } catch (const std::exception& e) {
    log::Exception("template '" + original.Name() + "'", e);
  } catch (...) {
    log::UnknownException("template '" + original.Name() + "'");
  }
  if (beforeActivation && keep) {
    try {
      beforeActivation(root);
    } catch (const std::exception& e) {
      log::Exception("instantiating '" + original.Name() + "'", e);
    } catch (...) {
      log::UnknownException("instantiating '" + original.Name() + "'");
    }
  }
  if (!keep) return nullptr;
  root.m_Constructing = false;
  root.RefreshActive();
  return keep.Get();
}

namespace {
// Marks the whole tree, so handles to children stop being usable at once and a later Destroy of a
// child returns early.
void MarkDestroying(GameObject& g) {
  g.Control()->destroying = true;
  for (const auto& c : g.Components()) c->Control()->destroying = true;
  for (std::size_t i = 0; i < g.ChildCount(); ++i) MarkDestroying(*g.GetChild(i));
}
}  // namespace

void SceneManager::Destroy(GameObject* object) {
  if (!object || object->IsDestroying()) return;
  MarkDestroying(*object);
  // Queued as a handle: if the object is freed before the flush, the entry reads as null and is
  // skipped.
  m_PendingDestroy.emplace_back(object);
}

void SceneManager::Destroy(Component* component) {
  if (!component || component->IsDestroying()) return;
  // GetTransform dereferences its pointer without a check, so the Transform has to live as long as
  // its object.
  if (dynamic_cast<Transform*>(component)) {
    log::Error("Cannot destroy the Transform of '{}'; destroy its GameObject instead",
               component->Name());
    return;
  }
  component->Control()->destroying = true;
  m_PendingDestroy.emplace_back(component);
}

// Does not look at IsDestroying, so an object already queued by Destroy can be destroyed at once;
// its queued handle then reads as gone.
void SceneManager::DestroyImmediate(GameObject* object) {
  if (object) DestroyNow(*object);
}

namespace {
// Stores handles because one object's OnDestroy may free others further down the list.
void CollectPreOrder(GameObject& g, std::vector<Handle<GameObject>>& out) {
  out.emplace_back(g);
  for (std::size_t i = 0; i < g.ChildCount(); ++i) CollectPreOrder(*g.GetChild(i), out);
}
}  // namespace

void SceneManager::DestroyNow(GameObject& object) {
  // Callbacks may destroy this same object from within. After each stage the handle tells whether
  // the reference can still be used.
  Handle<GameObject> self(object);
  MarkDestroying(object);
  // 1. Inactive from now on: OnDisable where it was enabled, routines stopped.
  object.m_Dying = true;
  object.RefreshActive();
  if (!self) return;
  // 2. OnDestroy, parents before children, components in order.
  std::vector<Handle<GameObject>> tree = std::move(m_DestroyTreeSpare);
  // A nested DestroyNow finds the spare moved out, and so empty, and works on a list of its own
  // without touching this one.
  tree.clear();
  CollectPreOrder(object, tree);
  for (auto& h : tree) {
    GameObject* g = h.Get();
    if (!g) continue;
    g->m_Dying = true;
    // The size is read again on each step, so a component added by an OnDestroy is also torn down.
    for (std::size_t i = 0; i < g->m_Components.size(); ++i) {
      Component& c = *g->m_Components[i];
      if (c.m_Destroyed) continue;
      c.StopAllCoroutines();
      // Set before the callback, so a nested destruction skips this component instead of calling
      // OnDestroy twice, and GetComponent no longer returns it.
      c.m_Destroyed = true;
      Relist(c);
      // A component that never woke gets no OnDestroy.
      if (c.m_Awoken) Call(c, &Component::OnDestroy, "OnDestroy");
      if (c.m_DestroyToken) c.m_DestroyToken->Cancel();
      c.StopAllCoroutines();  // any started by OnDestroy itself
    }
  }
  tree.clear();
  m_DestroyTreeSpare = std::move(tree);
  if (!self) return;
  // 3. Out of the hierarchy, then freed (handles read as gone).
  auto& list = object.SiblingList();
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == list.end()) return;
  // Taken out of the list before being freed, so that destructors run while the sibling list is
  // already complete without it.
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  owned.reset();
}

// The single-component form of DestroyNow: OnDisable, OnDestroy, then removal from its object,
// which lives on.
void SceneManager::DestroyComponentNow(Component& c) {
  GameObject& g = *c.m_GameObject;
  Handle<Component> self(c);
  c.StopAllCoroutines();
  if (c.m_EnabledCalled) {
    // Cleared and taken off the frame list before the call, so OnDisable runs once for its
    // OnEnable and no update reaches the component afterwards.
    c.m_EnabledCalled = false;
    Relist(c);
    Call(c, &Component::OnDisable, "OnDisable");
  }
  // OnDisable may itself have destroyed the component or its object.
  if (!self || c.m_Destroyed) return;
  c.m_Destroyed = true;
  Relist(c);
  if (c.m_Awoken) Call(c, &Component::OnDestroy, "OnDestroy");
  if (c.m_DestroyToken) c.m_DestroyToken->Cancel();
  c.StopAllCoroutines();
  if (!self) return;
  auto it = std::find_if(g.m_Components.begin(), g.m_Components.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it == g.m_Components.end()) return;
  std::unique_ptr<Component> owned = std::move(*it);
  g.m_Components.erase(it);
  owned.reset();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->m_Parent) {
    log::Warning("DontDestroyOnLoad only works for root objects; '{}' has a parent",
                 object->Name());
    return;
  }
  if (&object->GetScene() == m_DontDestroyScene) return;
  auto& list = object->GetScene().m_Roots;
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == object; });
  if (it == list.end()) return;
  // Moves ownership between the root lists; the object is not destroyed and its address stays the
  // same.
  std::unique_ptr<GameObject> owned = std::move(*it);
  list.erase(it);
  object->SetSceneRecursive(*m_DontDestroyScene);
  m_DontDestroyScene->m_Roots.push_back(std::move(owned));
  ++m_HierarchyVersion;
  // The kept-objects scene counts as loaded, so an object moved out of a scene under construction
  // can wake here, before the rest of that scene.
  object->RefreshActive();
}

GameObject* SceneManager::Find(std::string_view name, bool includeInactive) const {
  for (Scene* s : AllScenes()) {
    if (GameObject* g = s->Find(name, includeInactive)) return g;
  }
  return nullptr;
}

namespace {
// Counts are read again on each step because the callback may add components or children.
void CallOnTree(GameObject& g, const std::function<void(Component&)>& call) {
  for (std::size_t i = 0; i < g.Components().size(); ++i) call(*g.Components()[i]);
  for (std::size_t i = 0; i < g.ChildCount(); ++i) CallOnTree(*g.GetChild(i), call);
}
}  // namespace

void SceneManager::HierarchyChanged(GameObject& moved, GameObject* oldParent,
                                    GameObject* newParent) {
  ++m_HierarchyVersion;
  Handle<GameObject> keep(moved);
  CallOnTree(moved, [this](Component& c) {
    if (!c.m_Destroyed) Call(c, &Component::OnTransformParentChanged, "OnTransformParentChanged");
  });
  Handle<GameObject> oldKeep(oldParent);
  // The new parent is told first, then the old one if it still exists. Moving to or from the root
  // level passes null for that side, which calls no components.
  ChildrenReordered(newParent);
  if (oldKeep) ChildrenReordered(oldKeep.Get());
}

void SceneManager::ChildrenReordered(GameObject* parent) {
  // Raised before the null check, so changes among the roots count as well.
  ++m_HierarchyVersion;
  if (!parent) return;
  for (std::size_t i = 0; i < parent->Components().size(); ++i) {
    Component& c = *parent->Components()[i];
    if (!c.m_Destroyed) {
      Call(c, &Component::OnTransformChildrenChanged, "OnTransformChildrenChanged");
    }
  }
}

// --- lifecycle -------------------------------------------------------------------------

void SceneManager::Register(Component& c) {
  // The number only grows. It is the sort key of m_Live and m_LiveAdded, and tells a pass which
  // components were made after it began.
  c.m_Order = ++m_LastOrder;
  c.m_Registered = true;
}

void SceneManager::Unregister(Component& c) {
  // Makes Relist drop the component, so that no raw pointer to it stays in the frame lists.
  c.m_Destroyed = true;
  Relist(c);
  c.m_Registered = false;
}

bool SceneManager::EarlierOrder(const Component* a, const Component* b) {
  return a->m_Order < b->m_Order;
}

// Brings the frame lists in line with the component's flags. Call it after changing any flag
// tested below; a call that changes nothing returns early.
void SceneManager::Relist(Component& c) {
  // m_Started is part of the test, so no update comes before Start.
  const bool want = c.m_Registered && c.m_FrameCallbacks != 0 && c.m_Started &&
                    c.m_EnabledCalled && !c.m_Destroyed;
  if (want == c.m_Listed) return;
  // Marks a component that waits in m_LiveAdded and has no position in m_Live yet.
  constexpr std::size_t kWaiting = static_cast<std::size_t>(-1);
  if (want) {
    // Inserted in order into the side list, because a running pass may be walking m_Live.
    m_LiveAdded.insert(std::upper_bound(m_LiveAdded.begin(), m_LiveAdded.end(), &c, EarlierOrder),
                       &c);
    c.m_ListIndex = kWaiting;
    c.m_Listed = true;
    return;
  }
  if (c.m_ListIndex != kWaiting) {
    // Leaves a hole instead of erasing, so the positions stored in the other components stay
    // right.
    m_Live[c.m_ListIndex] = nullptr;
    ++m_LiveHoles;
  } else {
    auto it = std::lower_bound(m_LiveAdded.begin(), m_LiveAdded.end(), &c, EarlierOrder);
    if (it != m_LiveAdded.end() && *it == &c) m_LiveAdded.erase(it);
  }
  c.m_ListIndex = kWaiting;
  c.m_Listed = false;
}

void SceneManager::TidyLive() {
  if (m_IterationDepth > 0 || (m_LiveHoles == 0 && m_LiveAdded.empty())) return;
  // Holes go first, since the merge compares through the pointers and cannot meet a null. For
  // orders 1, hole, 4 with 3 waiting: the hole is removed, the merge gives 1, 3, 4, and the
  // indices become 0, 1, 2.
  if (m_LiveHoles > 0) {
    std::erase(m_Live, nullptr);
    m_LiveHoles = 0;
  }
  if (!m_LiveAdded.empty()) {
    m_LiveScratch.clear();
    std::merge(m_Live.begin(), m_Live.end(), m_LiveAdded.begin(), m_LiveAdded.end(),
               std::back_inserter(m_LiveScratch), EarlierOrder);
    m_Live.swap(m_LiveScratch);
    m_LiveAdded.clear();
  }
  for (std::size_t i = 0; i < m_Live.size(); ++i) m_Live[i]->m_ListIndex = i;
}

void SceneManager::QueueStart(Component& c) {
  // One queue entry at a time, and a component that has started does not start again.
  if (c.m_Started || c.m_StartQueued) return;
  c.m_StartQueued = true;
  m_PendingStart.emplace_back(c);
}

// Stops exceptions here, so that one failing component does not end the pass for the rest. The
// component stays enabled and is called again next time.
void SceneManager::Call(Component& c, void (Component::*fn)(), const char* what) {
  try {
    (c.*fn)();
  } catch (const std::exception& e) {
    const std::string where = std::string(what) + " of " + TypeName(c) + " on '" +
                              (c.m_GameObject ? c.m_GameObject->Name() : std::string()) + "'";
    log::Exception(where, e);
  } catch (...) {
    const std::string where = std::string(what) + " of " + TypeName(c);
    log::UnknownException(where);
  }
}

void SceneManager::RunPendingStarts() {
  // Components made by a Start also start before the frame's updates (bounded rounds).
  for (int round = 0; round < 8 && !m_PendingStart.empty(); ++round) {
    // The queue is swapped with a spare list, so that Starts that queue more fill the queue
    // again, and both lists keep their storage from frame to frame (a call from inside a Start
    // takes the spare and gives back its own).
    std::vector<Handle<Component>> list = std::move(m_SpareStartList);
    list.clear();
    list.swap(m_PendingStart);
    for (auto& h : list) {
      Component* c = h.Get();
      if (!c) continue;
      // Cleared even when Start is skipped below, so a component that is inactive now can be
      // queued again later.
      c->m_StartQueued = false;
      if (c->m_Started || c->m_Destroyed || !c->IsActiveAndEnabled()) continue;
      c->m_Started = true;
      Call(*c, &Component::Start, "Start");
      // Start may have destroyed the component. If it lives, m_Started now lets it join the frame
      // list.
      if (h) Relist(*c);
    }
    list.clear();
    m_SpareStartList = std::move(list);
  }
}

void SceneManager::RunOnComponents(void (Component::*fn)(), std::uint8_t callback,
                                   const char* what) {
  TidyLive();
  ++m_IterationDepth;
  // Components are called in creation order. The list does not move during the pass: those
  // that leave it leave a hole, those that join it wait in m_LiveAdded, and are called in
  // this pass when they come after the one being called (as in a walk of all components).
  // Components made during the pass wait for the next one.
  const std::uint64_t madeBefore = m_LastOrder;
  std::uint64_t lastCalled = 0;
  std::size_t i = 0;
  for (;;) {
    while (i < m_Live.size() && !m_Live[i]) ++i;
    Component* next = i < m_Live.size() ? m_Live[i] : nullptr;
    if (!m_LiveAdded.empty()) {
      // Searched afresh on each step, as the last call may have inserted or erased entries. Say
      // m_Live holds 2, 5, 9 and the call to 2 enables 1 and 4: the first order after 2 is 4,
      // which is below 5, so 4 runs next and i stays on 5. Component 1 waits for the next pass.
      auto it = std::upper_bound(
          m_LiveAdded.begin(), m_LiveAdded.end(), lastCalled,
          [](std::uint64_t order, const Component* c) { return order < c->m_Order; });
      if (it != m_LiveAdded.end() && (!next || (*it)->m_Order < next->m_Order)) {
        next = *it;
      } else if (next) {
        ++i;
      }
    } else if (next) {
      ++i;
    }
    // Both lists are sorted, so once the next order is above madeBefore, the rest are new too.
    if (!next || next->m_Order > madeBefore) break;
    lastCalled = next->m_Order;
    // The list serves all three passes, and the bit picks those that take this callback.
    if (next->m_FrameCallbacks & callback) Call(*next, fn, what);
  }
  --m_IterationDepth;
}

void SceneManager::RunFixedUpdate() {
  RunOnComponents(&Component::FixedUpdate, kFixedUpdateCallback, "FixedUpdate");
}
void SceneManager::RunUpdate() {
  RunOnComponents(&Component::Update, kUpdateCallback, "Update");
}
void SceneManager::RunLateUpdate() {
  RunOnComponents(&Component::LateUpdate, kLateUpdateCallback, "LateUpdate");
}

void SceneManager::FlushDestroyed() {
  // What an OnDestroy queues is handled in a further round of the same flush; after 16 rounds the
  // remainder waits for the next one.
  for (int round = 0; round < 16 && !m_PendingDestroy.empty(); ++round) {
    std::vector<Handle<Object>> list = std::move(m_DestroyRoundSpare);
    list.clear();
    list.swap(m_PendingDestroy);
    for (auto& h : list) {
      Object* o = h.Get();
      // Already freed, for instance along with a parent earlier in the list.
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o)) {
        DestroyNow(*g);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(*c);
      }
    }
    list.clear();
    m_DestroyRoundSpare = std::move(list);
  }
  // Closes the holes the destroyed components left in m_Live.
  TidyLive();
}

// --- shorthands ------------------------------------------------------------------------

void Destroy(GameObject* object) {
  if (object) object->Manager().Destroy(object);
}
void Destroy(GameObject& object) {
  object.Manager().Destroy(&object);
}
void Destroy(Component* component) {
  if (component) component->Scenes().Destroy(component);
}
void DontDestroyOnLoad(GameObject* object) {
  if (object) object->Manager().DontDestroyOnLoad(object);
}
// The parent supplies the manager, so the caller needs none at hand. The result can be null, as
// with the member function.
GameObject* Instantiate(const Template& original, Transform& parent,
                        const SceneManager::InstantiateHook& beforeActivation) {
  return parent.GetGameObject().Manager().Instantiate(original, &parent, beforeActivation);
}

}  // namespace engine
