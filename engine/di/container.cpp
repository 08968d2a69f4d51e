/*
 * Finds services by type, builds them when first needed and runs their lifecycle. Bindings and
 * sub-containers share one list, m_Entries, whose order is the order of building, initialising and
 * ticking; disposal and destruction go backwards through it. m_ByContract indexes the same
 * bindings by type for the lookups, which go through Ensure to get a built instance. Initialize
 * builds first, and after Dispose the ticks do nothing.
 */
#include "engine/di/container.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/log/log.h"

namespace engine::di {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // The returned buffer comes from malloc and is ours to free; on failure it is null, which free
  // accepts.
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && name) ? std::string(name) : std::string(type.name());
  std::free(name);
  return out;
}

namespace {

std::string ContractList(const detail::Binding& b) {
  std::string out;
  for (const std::string& n : b.contractNames) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

std::string DisplayName(const detail::Binding& b) {
  return b.concreteName.empty() ? ContractList(b) : b.concreteName;
}

// Logs whatever `f` throws and returns normally, so one failing service does not stop the walk
// over the others.
template <class F>
void Guarded(const char* what, const detail::Binding& b, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::log::Exception(std::string(what) + " of " + DisplayName(b), e);
  } catch (...) {
    engine::log::UnknownException(std::string(what) + " of " + DisplayName(b));
  }
}

// Built and still bound: a binding that Rebind replaced is no longer initialised or ticked
// (it is still disposed, so that what it built can let go).
bool Live(const detail::Binding& b) {
  return b.state == detail::BuildState::Built && b.liveContracts > 0;
}

}  // namespace

// The base is initialised before the members, so the message is put together before `type` and
// `asker` are moved from.
MissingBindingError::MissingBindingError(std::string type, std::string asker)
    : ContainerError("no binding for " + type + ", required by " +
                     (asker.empty() ? std::string("a caller outside the container") : asker)),
      m_Type(std::move(type)),
      m_Asker(std::move(asker)) {}

Container::Container() = default;

Container::Container(Container* parent) : m_Parent(parent) {}

Container::~Container() {
  if ((m_Built || m_Initialized) && !m_Disposed) Dispose();
  // Owned instances go in reverse binding order: later services may use earlier ones.
  while (!m_Entries.empty()) m_Entries.pop_back();
}

detail::Binding& Container::AddBinding(std::vector<std::type_index> contracts,
                                       std::vector<std::string> names) {
  Entry entry;
  // Bindings live on the heap because m_ByContract keeps raw pointers to them, which must survive
  // m_Entries growing.
  entry.binding = std::make_unique<detail::Binding>();
  detail::Binding& b = *entry.binding;
  b.contracts = std::move(contracts);
  b.contractNames = std::move(names);
  m_Entries.push_back(std::move(entry));
  for (std::type_index t : b.contracts) RegisterContract(b, t);
  return b;
}

void Container::RegisterContract(detail::Binding& binding, std::type_index contract) {
  m_ByContract[contract].push_back(&binding);
  ++binding.liveContracts;
}

// Only the index forgets the bindings; they stay in m_Entries. One bound under two types still has
// a live contract after one is dropped, and at zero it is no longer built by Build, initialised or
// ticked.
void Container::DropLocalContract(std::type_index type) {
  auto it = m_ByContract.find(type);
  if (it == m_ByContract.end()) return;
  for (detail::Binding* b : it->second) --b->liveContracts;
  m_ByContract.erase(it);
}

bool Container::HasBindingRaw(std::type_index type) const {
  auto it = m_ByContract.find(type);
  if (it != m_ByContract.end() && !it->second.empty()) return true;
  return m_Parent && m_Parent->HasBindingRaw(type);
}

// Looks in this container only. With several bindings it returns the first and sets the flag,
// leaving the error to ResolveRaw, which knows the type's name.
detail::Binding* Container::FindLocal(std::type_index type, bool* ambiguous) {
  *ambiguous = false;
  auto it = m_ByContract.find(type);
  if (it == m_ByContract.end() || it->second.empty()) return nullptr;
  if (it->second.size() > 1) *ambiguous = true;
  return it->second.front();
}

void Container::Ensure(detail::Binding& b) {
  if (b.state == detail::BuildState::Built) return;
  // Reached when a build asks for itself again: A needs B, B needs A, and the second Ensure(A)
  // finds it still Building.
  if (b.state == detail::BuildState::Building) {
    throw ContainerError("circular dependency while building " + DisplayName(b));
  }
  if (!b.create) {
    throw ContainerError("binding of " + ContractList(b) +
                         " has no concrete type: use To<T>(), FromMethod or FromInstance");
  }
  // Set before `create` so that a cycle is noticed. Each catch below puts it back to Unbuilt, so a
  // later resolve can try again instead of reporting a false cycle.
  b.state = detail::BuildState::Building;
  try {
    AskerScope asker(*this, DisplayName(b));
    b.create(*this, b);
  } catch (const MissingBindingError&) {
    // Already names the type and its asker: one error, not a chain.
    b.state = detail::BuildState::Unbuilt;
    throw;
  } catch (const ContainerError& e) {
    b.state = detail::BuildState::Unbuilt;
    // Each level adds its own name on the way out, so the message ends as a path: "... (while
    // building B) (while building A)".
    throw ContainerError(std::string(e.what()) + " (while building " + DisplayName(b) + ")");
  } catch (...) {
    b.state = detail::BuildState::Unbuilt;
    throw;
  }
  b.state = detail::BuildState::Built;
  // With the lifecycle turned off, clearing these pointers is enough: Initialize, the ticks and
  // Dispose all skip a null one.
  if (!b.lifecycle) {
    b.initializable = nullptr;
    b.tickable = nullptr;
    b.lateTickable = nullptr;
    b.disposable = nullptr;
  }
  // A service built after the container was initialised is initialised at once.
  if (m_Initialized && !m_Disposed && b.initializable && !b.initialized) InitializeOne(b);
}

// `getters` runs parallel to `contracts`: the index found for a type in one picks the getter in
// the other.
void* Container::Get(detail::Binding& b, std::size_t contractIndex) {
  Ensure(b);
  return b.getters.at(contractIndex)(b);
}

void* Container::ResolveRaw(std::type_index type, const char* name, bool required) {
  // The nearest container wins, so a child's binding hides its parent's, and two in the child are
  // an error even if the parent has exactly one.
  for (Container* c = this; c; c = c->m_Parent) {
    bool ambiguous = false;
    detail::Binding* b = c->FindLocal(type, &ambiguous);
    if (!b) continue;
    if (ambiguous) {
      throw ContainerError(std::string(name) +
                           " is bound more than once in one container; Resolve needs exactly one "
                           "(use ResolveAll or Rebind)");
    }
    auto pos = std::find(b->contracts.begin(), b->contracts.end(), type);
    // Built by the container that holds the binding, not the one asked, so its `create` receives
    // `c` and resolves from there.
    return c->Get(*b, static_cast<std::size_t>(pos - b->contracts.begin()));
  }
  if (!required) return nullptr;
  // The asker is whoever is resolving from this container now (the lookup went up the chain).
  MissingBindingError error(name, m_Askers.empty() ? std::string() : m_Askers.back());
  // Only the first missing binding is kept; later ones do not replace it.
  if (!m_FirstMissing) m_FirstMissing = std::make_unique<MissingBindingError>(error);
  throw error;
}

// Builds what it returns: this container's bindings in registration order, then the parent's. No
// binding gives an empty list, not an error.
std::vector<void*> Container::ResolveAllRaw(std::type_index type) {
  std::vector<void*> out;
  auto it = m_ByContract.find(type);
  if (it != m_ByContract.end()) {
    // Copy: building may add bindings.
    std::vector<detail::Binding*> list = it->second;
    for (detail::Binding* b : list) {
      auto pos = std::find(b->contracts.begin(), b->contracts.end(), type);
      out.push_back(Get(*b, static_cast<std::size_t>(pos - b->contracts.begin())));
    }
  }
  if (m_Parent) {
    std::vector<void*> up = m_Parent->ResolveAllRaw(type);
    out.insert(out.end(), up.begin(), up.end());
  }
  return out;
}

// The new container is owned by this one and takes a place in m_Entries, so it is built, ticked
// and disposed in turn with the bindings around it.
Container& Container::CreateSubContainer() {
  Entry entry;
  entry.sub.reset(new Container(this));
  Container& sub = *entry.sub;
  m_Entries.push_back(std::move(entry));
  return sub;
}

// Unlike a sub-container it is not in m_Entries: the caller owns it and runs its lifecycle. It
// keeps a plain pointer to this container, which must outlive it.
std::unique_ptr<Container> Container::CreateChild() {
  return std::unique_ptr<Container>(new Container(this));
}

void Container::Build() {
  // Index loop: building may add bindings or sub-containers.
  for (std::size_t i = 0; i < m_Entries.size(); ++i) {
    if (m_Entries[i].sub) {
      m_Entries[i].sub->Build();
      continue;
    }
    detail::Binding& b = *m_Entries[i].binding;
    if (b.liveContracts <= 0) continue;
    // Other bindings wait until something resolves them.
    if (b.nonLazy || (b.lifecycle && b.staticLifecycle)) Ensure(b);
  }
  m_Built = true;
}

void Container::InitializeOne(detail::Binding& b) {
  // Set before the call, so a service whose Initialize throws, or leads back here, is not
  // initialised twice.
  b.initialized = true;
  AskerScope asker(*this, DisplayName(b));
  Guarded("Initialize", b, [&] { b.initializable->Initialize(); });
}

void Container::Initialize() {
  if (m_Initialized) return;
  Build();
  // Set before the loop: a service first built by another's Initialize is then initialised at once
  // by Ensure, and the loop skips it by its `initialized` flag.
  m_Initialized = true;
  for (std::size_t i = 0; i < m_Entries.size(); ++i) {
    if (m_Entries[i].sub) {
      m_Entries[i].sub->Initialize();
      continue;
    }
    detail::Binding& b = *m_Entries[i].binding;
    if (Live(b) && b.initializable && !b.initialized) {
      InitializeOne(b);
    }
  }
}

void Container::Tick() {
  if (m_Disposed) return;
  // The size is read again at each step, so an entry added by a ticking service is reached in the
  // same pass.
  for (std::size_t i = 0; i < m_Entries.size(); ++i) {
    if (m_Entries[i].sub) {
      m_Entries[i].sub->Tick();
      continue;
    }
    detail::Binding& b = *m_Entries[i].binding;
    if (Live(b) && b.tickable) {
      Guarded("Tick", b, [&] { b.tickable->Tick(); });
    }
  }
}

void Container::LateTick() {
  if (m_Disposed) return;
  for (std::size_t i = 0; i < m_Entries.size(); ++i) {
    if (m_Entries[i].sub) {
      m_Entries[i].sub->LateTick();
      continue;
    }
    detail::Binding& b = *m_Entries[i].binding;
    if (Live(b) && b.lateTickable) {
      Guarded("LateTick", b, [&] { b.lateTickable->LateTick(); });
    }
  }
}

void Container::Dispose() {
  if (m_Disposed) return;
  // Set first, so a nested call returns at once and a service built during disposal is not
  // initialised.
  m_Disposed = true;
  // Backwards, so a service is disposed before those bound ahead of it, which it may still use.
  for (std::size_t i = m_Entries.size(); i-- > 0;) {
    if (m_Entries[i].sub) {
      m_Entries[i].sub->Dispose();
      continue;
    }
    detail::Binding& b = *m_Entries[i].binding;
    if (b.state == detail::BuildState::Built && b.disposable) {
      Guarded("Dispose", b, [&] { b.disposable->Dispose(); });
    }
  }
}

}  // namespace engine::di
