#pragma once
// Dependency-injection container: services bound by interface to one instance each.
//
//   c.Bind<IFoo>().To<Foo>();                           // built at the first Resolve
//   c.Bind<IA, IB, Foo>().To<Foo>().NonLazy();          // one instance, three contracts, eager
//   c.Bind<Foo>();                                      // a concrete type bound as itself
//   c.Bind<IFoo>().FromMethod([](Container& c) {
//     return std::make_unique<Foo>(c.Resolve<IBar>());
//   });
//   c.BindInstance<IFoo>(foo);                          // not owned
//   c.BindInstance<IFoo>(std::make_unique<Foo>());      // owned
//
// C++ has no reflection, so constructor injection is done either by a factory method or by a
// constructor taking `Container&` (tried first; a default constructor otherwise). A type that has a
// member `Inject(Container&)` gets it called after construction (field injection, as components).
//
// Life cycle. `Build()` creates every eager instance (NonLazy, and every binding whose type
// implements a life-cycle interface) in binding order. `Initialize()` builds, then calls
// IInitializable::Initialize on every instance in binding order. `Tick()` and `LateTick()` run in
// binding order; an exception escaping one service is logged and the others still run.
// `Dispose()` runs IDisposable::Dispose in REVERSE binding order (dependents go first, so a service
// can still use what was bound before it while it tears down); the destructor disposes when that
// has not happened and destroys owned instances in reverse binding order too.
// Sub-containers take part in their parent's life cycle at the place where they were created.
//
// Resolving looks in this container, then in the parent, never in children. Instances are created
// by the container that holds their binding, so a parent's service never sees a child's bindings.
//
// Required and optional. `Resolve` is for what the asker cannot work without: when nothing is
// bound it throws one ContainerError naming the type and the asker (the binding being built, the
// component being injected or the installer installing), and the container remembers the first
// such miss (`FirstMissingBinding`), so that the composition root can refuse to start even when
// a guard (a service's Initialize, a component's Inject) logged the exception and went on.
// `TryResolve` is for what is optional by design: nullptr when unbound, never remembered.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class SceneManager;
class Template;
class Transform;
}  // namespace engine

namespace engine::di {

class Container;

// Life-cycle interfaces that the container drives for the services it holds.
class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Initialize() = 0;
};

class ITickable {
 public:
  virtual ~ITickable() = default;
  virtual void Tick() = 0;
};

class ILateTickable {
 public:
  virtual ~ILateTickable() = default;
  virtual void LateTick() = 0;
};

class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

// One per feature: binds that feature's services.
class Installer {
 public:
  virtual ~Installer() = default;
  virtual void InstallBindings(Container& container) = 0;
};

// A binding that cannot be satisfied (unbound, ambiguous, circular, no way to construct).
// The message names the type.
class ContainerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A required type bound nowhere up the chain: "no binding for T, required by A".
class MissingBindingError : public ContainerError {
 public:
  MissingBindingError(std::string type, std::string asker);
  // The type asked for and who asked ("" when asked from outside any binding, component or
  // installer).
  const std::string& Type() const { return m_Type; }
  const std::string& Asker() const { return m_Asker; }

 private:
  std::string m_Type;
  std::string m_Asker;
};

// Readable name of a type ("game::Foo"), for messages.
std::string DemangledName(const std::type_info& type);
template <class T>
std::string TypeName() {
  return DemangledName(typeid(T));
}

namespace detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

template <class T>
concept HasInject = requires(T& t, Container& c) {
  t.Inject(c);
};

template <class T>
concept ConcreteClass = std::is_class_v<T> && !std::is_abstract_v<T>;

template <class T>
concept Constructible = ConcreteClass<T> &&
    (std::is_constructible_v<T, Container&> || std::is_default_constructible_v<T>);

enum class BuildState { Unbuilt, Building, Built };

struct Binding {
  std::vector<std::type_index> contracts;
  std::vector<std::string> contractNames;
  // Contract pointer from the built instance, one per contract (same order as `contracts`).
  std::vector<std::function<void*(Binding&)>> getters;
  std::string concreteName;
  // Creates the instance and fills `instance`, `owner` and the life-cycle pointers.
  std::function<void(Container&, Binding&)> create;
  bool nonLazy = false;
  // False for bindings that only forward to an instance whose own binding drives it.
  bool lifecycle = true;
  // The concrete type implements a life-cycle interface (known at compile time).
  bool staticLifecycle = false;
  // Contracts still bound to this binding (Rebind lowers it; 0 = no longer resolvable).
  int liveContracts = 0;
  BuildState state = BuildState::Unbuilt;
  void* instance = nullptr;  // the concrete type's pointer
  std::shared_ptr<void> owner;
  IInitializable* initializable = nullptr;
  ITickable* tickable = nullptr;
  ILateTickable* lateTickable = nullptr;
  IDisposable* disposable = nullptr;
  bool initialized = false;
};

template <class T>
constexpr bool kStaticLifecycle =
    std::is_base_of_v<IInitializable, T> || std::is_base_of_v<ITickable, T> ||
    std::is_base_of_v<ILateTickable, T> || std::is_base_of_v<IDisposable, T>;

// Fills the life-cycle pointers from the instance's dynamic type.
template <class T>
void SetLifecycle(Binding& b, T* p) {
  if constexpr (std::is_polymorphic_v<T>) {
    b.initializable = dynamic_cast<IInitializable*>(p);
    b.tickable = dynamic_cast<ITickable*>(p);
    b.lateTickable = dynamic_cast<ILateTickable*>(p);
    b.disposable = dynamic_cast<IDisposable*>(p);
  } else {
    (void)b;
    (void)p;
  }
}

template <class T>
std::unique_ptr<T> Construct(Container& c) {
  std::unique_ptr<T> p;
  if constexpr (std::is_constructible_v<T, Container&>) {
    p = std::make_unique<T>(c);
  } else if constexpr (std::is_default_constructible_v<T>) {
    p = std::make_unique<T>();
  } else {
    static_assert(kAlwaysFalse<T>,
                  "type needs a constructor T(Container&) or T(), or bind it FromMethod");
  }
  if constexpr (HasInject<T>) p->Inject(c);
  return p;
}

template <class F>
using FactoryResult = std::invoke_result_t<F&, Container&>;

template <class P>
struct UniquePtrElement;
template <class U, class D>
struct UniquePtrElement<std::unique_ptr<U, D>> {
  using type = U;
};

}  // namespace detail

// Chooses how the instance of a binding with concrete type T is made.
template <class T>
class ConcreteBuilder {
 public:
  ConcreteBuilder(Container& c, detail::Binding& b) : m_Container(&c), m_Binding(&b) {}

  // Default: T(Container&) or T(), then Inject(Container&) when T has it.
  ConcreteBuilder& FromNew();
  // f(Container&) returns std::unique_ptr<U> with U = T or derived from T (never null).
  template <class F>
  ConcreteBuilder& FromMethod(F&& f);
  // An instance that someone else owns and keeps alive while the container lives.
  ConcreteBuilder& FromInstance(T& instance);
  // An instance the container owns from now on.
  ConcreteBuilder& FromInstance(std::unique_ptr<T> instance);

  // Built by Build()/Initialize() in binding order instead of at the first Resolve.
  ConcreteBuilder& NonLazy() {
    m_Binding->nonLazy = true;
    return *this;
  }

 private:
  template <class...>
  friend class BindBuilder;
  void SetDefaultCreate();

  Container* m_Container;
  detail::Binding* m_Binding;
};

// Returned by Container::Bind<Contracts...>().
template <class... Contracts>
class BindBuilder {
 public:
  BindBuilder(Container& c, detail::Binding& b) : m_Container(&c), m_Binding(&b) {}

  // The concrete type; it must be (or derive from) every contract.
  template <class T>
  ConcreteBuilder<T> To();

  // Concrete type taken from the factory's return type std::unique_ptr<U>.
  template <class F>
  auto FromMethod(F&& f) {
    using U = typename detail::UniquePtrElement<detail::FactoryResult<F>>::type;
    auto builder = To<U>();
    builder.FromMethod(std::forward<F>(f));
    return builder;
  }
  template <class T>
  ConcreteBuilder<T> FromInstance(T& instance) {
    auto builder = To<T>();
    builder.FromInstance(instance);
    return builder;
  }
  template <class T>
  ConcreteBuilder<T> FromInstance(std::unique_ptr<T> instance) {
    auto builder = To<T>();
    builder.FromInstance(std::move(instance));
    return builder;
  }
  // Each contract is the instance that `T` resolves to in this container (or up the chain): a
  // further contract for an instance bound elsewhere. Every Bind otherwise makes its own
  // instance, even for the same concrete type. The life cycle stays with T's binding.
  template <class T>
  BindBuilder& FromResolve();
  // Each contract is resolved from `sub` (a sub-container holding the feature's collaborators).
  // Its life cycle is left to `sub`.
  BindBuilder& FromSubContainerResolve(Container& sub);

  // As ConcreteBuilder::NonLazy, for a concrete type bound as itself: c.Bind<Foo>().NonLazy().
  BindBuilder& NonLazy() {
    m_Binding->nonLazy = true;
    return *this;
  }

 private:
  Container* m_Container;
  detail::Binding* m_Binding;
};

class Container {
 public:
  Container();
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // ---- Binding ----
  // A second binding of a contract already bound in this container makes Resolve of that
  // contract ambiguous (ResolveAll lists both); use Rebind to replace one.
  template <class... Contracts>
  BindBuilder<Contracts...> Bind();
  // Replaces this container's bindings of the contracts (instances they built stay alive until
  // the container dies, so references handed out earlier stay valid).
  template <class... Contracts>
  BindBuilder<Contracts...> Rebind() {
    (DropLocalContract(std::type_index(typeid(Contracts))), ...);
    return Bind<Contracts...>();
  }
  // BindInstance<IFoo>(foo): not owned. With no contracts, bound as its own type.
  template <class... Contracts, class T>
  ConcreteBuilder<T> BindInstance(T& instance);
  // Owned by the container from now on.
  template <class... Contracts, class T>
  ConcreteBuilder<T> BindInstance(std::unique_ptr<T> instance);

  // Drops this container's bindings of the contracts (as Rebind, without a new one).
  template <class... Contracts>
  void Unbind() {
    (DropLocalContract(std::type_index(typeid(Contracts))), ...);
  }

  // What an installer resolves while it binds is asked by the installer.
  void Install(Installer& installer) {
    AskerScope asker(*this, DemangledName(typeid(installer)));
    installer.InstallBindings(*this);
  }
  template <class TInstaller, class... Args>
  void Install(Args&&... args) {
    TInstaller installer(std::forward<Args>(args)...);
    AskerScope asker(*this, TypeName<TInstaller>());
    installer.InstallBindings(*this);
  }

  // Names who asks for what is resolved from this container while it lives (the innermost
  // scope wins), for the message of a missing required binding.
  class AskerScope {
   public:
    AskerScope(Container& c, std::string asker) : m_Container(c) {
      c.m_Askers.push_back(std::move(asker));
    }
    ~AskerScope() { m_Container.m_Askers.pop_back(); }
    AskerScope(const AskerScope&) = delete;
    AskerScope& operator=(const AskerScope&) = delete;

   private:
    Container& m_Container;
  };

  // ---- Resolving ----
  // Throws ContainerError naming T when T is bound nowhere up the chain (MissingBindingError,
  // naming the asker too), bound twice in the nearest container that binds it, or its
  // construction needs itself.
  template <class T>
  T& Resolve();
  // nullptr when T is not bound; other errors throw as Resolve.
  template <class T>
  T* TryResolve();
  // Every binding of T: this container's first (binding order), then the parent's.
  template <class T>
  std::vector<T*> ResolveAll();
  // True when T is bound here or up the chain.
  template <class T>
  bool HasBinding() const {
    return HasBindingRaw(std::type_index(typeid(T)));
  }

  // Creates an unbound object with injection: T(Container&, args...) when that exists, else
  // T(args...); then Inject(Container&) when T has it. The caller owns it; the container does not
  // drive its life cycle (states, screens, presentations).
  template <class T, class... Args>
  std::unique_ptr<T> Instantiate(Args&&... args);

  // ---- Templates (prefabs) ----
  // Builds the template under `parent` (a root of the active scene when null) through the
  // engine::SceneManager bound in this container (or up the chain), and calls Inject(*this) on
  // every component of the new tree before anything in it is activated. Null for an invalid
  // template. An exception escaping one component's Inject is logged; the others are injected.
  GameObject* InstantiatePrefab(const Template& original, Transform* parent = nullptr);
  GameObject* InstantiatePrefab(SceneManager& scenes, const Template& original,
                                Transform* parent = nullptr);
  // Calls Inject(*this) on every component of the object and its descendants, inactive ones
  // included (objects placed in a scene by code rather than instantiated from a template).
  void InjectGameObject(GameObject& root);

  // ---- Sub-containers ----
  // Owned by this container; takes part in this container's life cycle at this point of the
  // binding order. Lives as long as this container.
  Container& CreateSubContainer();
  // A child that the caller owns and drives (Initialize/Tick/Dispose); it must not outlive this
  // container.
  std::unique_ptr<Container> CreateChild();
  Container* Parent() const { return m_Parent; }

  // ---- Life cycle ----
  void Build();
  void Initialize();
  void Tick();
  void LateTick();
  void Dispose();
  bool IsBuilt() const { return m_Built; }
  bool IsInitialized() const { return m_Initialized; }
  bool IsDisposed() const { return m_Disposed; }
  // The first required type that Resolve found unbound when asked of this container, caught or
  // not (null while every Resolve was satisfied).
  const MissingBindingError* FirstMissingBinding() const { return m_FirstMissing.get(); }

  // Raw, type-erased access (used by the templates above).
  void* ResolveRaw(std::type_index type, const char* name, bool required);
  std::vector<void*> ResolveAllRaw(std::type_index type);
  bool HasBindingRaw(std::type_index type) const;
  detail::Binding& AddBinding(std::vector<std::type_index> contracts,
                              std::vector<std::string> names);
  void RegisterContract(detail::Binding& binding, std::type_index contract);

 private:
  struct Entry {
    std::unique_ptr<detail::Binding> binding;
    std::unique_ptr<Container> sub;
  };

  explicit Container(Container* parent);
  void DropLocalContract(std::type_index type);
  void* Get(detail::Binding& b, std::size_t contractIndex);
  void Ensure(detail::Binding& b);
  void InitializeOne(detail::Binding& b);
  detail::Binding* FindLocal(std::type_index type, bool* ambiguous);

  Container* m_Parent = nullptr;
  std::vector<std::string> m_Askers;
  std::unique_ptr<MissingBindingError> m_FirstMissing;
  std::vector<Entry> m_Entries;
  std::unordered_map<std::type_index, std::vector<detail::Binding*>> m_ByContract;
  bool m_Built = false;
  bool m_Initialized = false;
  bool m_Disposed = false;
};

// ---------------------------------------------------------------------------------------------
// Template definitions.

template <class T>
ConcreteBuilder<T>& ConcreteBuilder<T>::FromNew() {
  static_assert(detail::Constructible<T>,
                "type needs a constructor T(Container&) or T(), or bind it FromMethod");
  SetDefaultCreate();
  return *this;
}

template <class T>
void ConcreteBuilder<T>::SetDefaultCreate() {
  if constexpr (detail::Constructible<T>) {
    m_Binding->create = [](Container& c, detail::Binding& b) {
      std::unique_ptr<T> p = detail::Construct<T>(c);
      T* raw = p.get();
      b.owner = std::shared_ptr<T>(std::move(p));
      b.instance = raw;
      detail::SetLifecycle(b, raw);
    };
  } else {
    // Not constructible by the container: FromMethod or FromInstance must follow.
    m_Binding->create = nullptr;
  }
}

template <class T>
template <class F>
ConcreteBuilder<T>& ConcreteBuilder<T>::FromMethod(F&& f) {
  using U = typename detail::UniquePtrElement<detail::FactoryResult<F>>::type;
  static_assert(
      std::is_base_of_v<T, U> || std::is_same_v<T, U>,
      "FromMethod must return std::unique_ptr of the bound type or a type derived from it");
  m_Binding->create = [fn = std::forward<F>(f)](Container& c, detail::Binding& b) mutable {
    std::unique_ptr<U> p = fn(c);
    if (!p) throw ContainerError("factory method of " + b.concreteName + " returned null");
    U* raw = p.get();
    b.owner = std::shared_ptr<U>(std::move(p));
    b.instance = static_cast<T*>(raw);
    detail::SetLifecycle(b, raw);
  };
  return *this;
}

template <class T>
ConcreteBuilder<T>& ConcreteBuilder<T>::FromInstance(T& instance) {
  m_Binding->create = [p = &instance](Container&, detail::Binding& b) {
    b.owner.reset();
    b.instance = p;
    detail::SetLifecycle(b, p);
  };
  return *this;
}

template <class T>
ConcreteBuilder<T>& ConcreteBuilder<T>::FromInstance(std::unique_ptr<T> instance) {
  if (!instance) throw ContainerError("null instance bound as " + m_Binding->concreteName);
  std::shared_ptr<T> shared(std::move(instance));
  m_Binding->create = [shared](Container&, detail::Binding& b) {
    b.owner = shared;
    b.instance = shared.get();
    detail::SetLifecycle(b, shared.get());
  };
  return *this;
}

template <class... Contracts>
template <class T>
ConcreteBuilder<T> BindBuilder<Contracts...>::To() {
  static_assert(((std::is_base_of_v<Contracts, T> || std::is_same_v<Contracts, T>)&&...),
                "the concrete type must derive from every bound contract");
  detail::Binding& b = *m_Binding;
  b.concreteName = TypeName<T>();
  b.staticLifecycle = detail::kStaticLifecycle<T>;
  b.getters.clear();
  (b.getters.push_back([](detail::Binding& bb) -> void* {
    return static_cast<Contracts*>(static_cast<T*>(bb.instance));
  }),
   ...);
  ConcreteBuilder<T> builder(*m_Container, b);
  builder.SetDefaultCreate();
  return builder;
}

template <class... Contracts>
template <class T>
BindBuilder<Contracts...>& BindBuilder<Contracts...>::FromResolve() {
  static_assert(((std::is_base_of_v<Contracts, T> || std::is_same_v<Contracts, T>)&&...),
                "the resolved type must derive from every bound contract");
  detail::Binding& b = *m_Binding;
  b.concreteName = TypeName<T>();
  b.staticLifecycle = false;
  b.lifecycle = false;
  b.getters.clear();
  Container* self = m_Container;
  (b.getters.push_back([self](detail::Binding&) -> void* {
    return static_cast<Contracts*>(&self->template Resolve<T>());
  }),
   ...);
  b.create = [](Container&, detail::Binding& bb) { bb.instance = nullptr; };
  return *this;
}

template <class... Contracts>
BindBuilder<Contracts...>& BindBuilder<Contracts...>::FromSubContainerResolve(Container& sub) {
  detail::Binding& b = *m_Binding;
  b.concreteName = "sub-container resolve";
  b.staticLifecycle = false;
  b.lifecycle = false;
  b.getters.clear();
  Container* s = &sub;
  (b.getters.push_back([s](detail::Binding&) -> void* {
    return static_cast<void*>(&s->template Resolve<Contracts>());
  }),
   ...);
  b.create = [](Container&, detail::Binding& bb) { bb.instance = nullptr; };
  return *this;
}

template <class... Contracts>
BindBuilder<Contracts...> Container::Bind() {
  static_assert(sizeof...(Contracts) > 0, "Bind needs at least one contract");
  detail::Binding& b =
      AddBinding({std::type_index(typeid(Contracts))...}, {TypeName<Contracts>()...});
  BindBuilder<Contracts...> builder(*this, b);
  if constexpr (sizeof...(Contracts) == 1) {
    using Only = std::tuple_element_t<0, std::tuple<Contracts...>>;
    if constexpr (detail::ConcreteClass<Only>) builder.template To<Only>();
  }
  return builder;
}

template <class... Contracts, class T>
ConcreteBuilder<T> Container::BindInstance(T& instance) {
  if constexpr (sizeof...(Contracts) == 0) {
    return Bind<T>().FromInstance(instance);
  } else {
    return Bind<Contracts...>().FromInstance(instance);
  }
}

template <class... Contracts, class T>
ConcreteBuilder<T> Container::BindInstance(std::unique_ptr<T> instance) {
  if constexpr (sizeof...(Contracts) == 0) {
    return Bind<T>().FromInstance(std::move(instance));
  } else {
    return Bind<Contracts...>().FromInstance(std::move(instance));
  }
}

template <class T>
T& Container::Resolve() {
  if constexpr (std::is_same_v<T, Container>) {
    return *this;
  } else {
    static const std::string name = TypeName<T>();
    return *static_cast<T*>(ResolveRaw(std::type_index(typeid(T)), name.c_str(), true));
  }
}

template <class T>
T* Container::TryResolve() {
  if constexpr (std::is_same_v<T, Container>) {
    return this;
  } else {
    static const std::string name = TypeName<T>();
    return static_cast<T*>(ResolveRaw(std::type_index(typeid(T)), name.c_str(), false));
  }
}

template <class T>
std::vector<T*> Container::ResolveAll() {
  std::vector<T*> out;
  for (void* p : ResolveAllRaw(std::type_index(typeid(T)))) out.push_back(static_cast<T*>(p));
  return out;
}

template <class T, class... Args>
std::unique_ptr<T> Container::Instantiate(Args&&... args) {
  std::unique_ptr<T> p;
  if constexpr (std::is_constructible_v<T, Container&, Args&&...>) {
    p = std::make_unique<T>(*this, std::forward<Args>(args)...);
  } else {
    p = std::make_unique<T>(std::forward<Args>(args)...);
  }
  if constexpr (detail::HasInject<T>) p->Inject(*this);
  return p;
}

}  // namespace engine::di
