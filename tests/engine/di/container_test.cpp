/*
 * Checks a dependency injection container: how a requested type becomes an object, when that
 * object is built, and how the container then runs its life cycle. Classes that need others
 * resolve them from the Container handed to their constructor, so one request can set off a chain
 * of builds. The life-cycle tests let services write into a shared Journal and compare the whole
 * list, which fixes the order of calls as well as their number. Other checks compare addresses, to
 * tell one shared instance from two equal ones, and look at the errors for missing, ambiguous or
 * circular bindings.
 */
#include "engine/di/container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"

namespace {

using engine::di::Container;
using engine::di::ContainerError;

struct IGreeter {
  virtual ~IGreeter() = default;
  virtual std::string Greet() const = 0;
};

struct INamed {
  virtual ~INamed() = default;
  virtual std::string Name() const = 0;
};

// The two bases sit at different addresses inside one Greeter, so a container that handed out an
// unadjusted pointer for INamed would be caught.
struct Greeter : IGreeter, INamed {
  // Static, so the count carries over from test to test; a test that reads it sets it to 0 first.
  static inline int s_Built = 0;
  Greeter() { ++s_Built; }
  std::string Greet() const override { return "hello"; }
  std::string Name() const override { return "greeter"; }
};

struct IRepo {
  virtual ~IRepo() = default;
  virtual int Value() const = 0;
};

struct Repo : IRepo {
  int value = 7;
  int Value() const override { return value; }
};

// Constructor injection through T(Container&).
struct Consumer {
  // Resolves while the Consumer is still being built, so a missing IRepo throws out of this
  // constructor and no half-made object is left.
  explicit Consumer(Container& c) : repo(c.Resolve<IRepo>()) {}
  IRepo& repo;
};

// Records every life-cycle call into a shared journal.
struct Journal {
  std::vector<std::string> lines;
};

// Takes part in all four life-cycle steps and writes a line such as "tick s1" for each call. It
// holds the journal by reference, so the journal has to outlive the calls made on the service.
struct Service : engine::di::IInitializable,
                 engine::di::ITickable,
                 engine::di::ILateTickable,
                 engine::di::IDisposable {
  Service(Journal& j, std::string n) : journal(j), name(std::move(n)) {
    journal.lines.push_back("build " + name);
  }
  void Initialize() override { journal.lines.push_back("init " + name); }
  void Tick() override { journal.lines.push_back("tick " + name); }
  void LateTick() override { journal.lines.push_back("late " + name); }
  void Dispose() override { journal.lines.push_back("dispose " + name); }
  Journal& journal;
  std::string name;
};

// The number makes each N a type of its own, so several services can be bound side by side without
// sharing a contract; ServiceN<2> writes its lines as s2.
template <int N>
struct ServiceN : Service {
  explicit ServiceN(Container& c) : Service(c.Resolve<Journal>(), "s" + std::to_string(N)) {}
};

struct Throwing : engine::di::ITickable {
  void Tick() override { throw std::runtime_error("boom in tick"); }
};

TEST(DiContainer, ResolvesByInterfaceToOneInstance) {
  Container c;
  c.Bind<IGreeter, INamed, Greeter>().To<Greeter>();
  // Binding builds nothing yet, so the count can still be reset here; the three requests below
  // must then raise it to exactly 1.
  Greeter::s_Built = 0;
  IGreeter& g = c.Resolve<IGreeter>();
  INamed& n = c.Resolve<INamed>();
  Greeter& self = c.Resolve<Greeter>();
  EXPECT_EQ(Greeter::s_Built, 1);
  EXPECT_EQ(&g, static_cast<IGreeter*>(&self));
  EXPECT_EQ(&n, static_cast<INamed*>(&self));  // correct pointer under multiple inheritance
  EXPECT_EQ(n.Name(), "greeter");
  // The container answers for its own type without a binding.
  EXPECT_EQ(&c.Resolve<Container>(), &c);
}

TEST(DiContainer, LazyIsBuiltAtFirstResolveAndEagerAtBuild) {
  Container c;
  Greeter::s_Built = 0;
  c.Bind<IGreeter>().To<Greeter>();
  // Build constructs the bindings marked NonLazy and leaves this one alone until it is asked for.
  c.Build();
  EXPECT_EQ(Greeter::s_Built, 0);
  c.Resolve<IGreeter>();
  EXPECT_EQ(Greeter::s_Built, 1);

  Container eager;
  Greeter::s_Built = 0;
  eager.Bind<IGreeter>().To<Greeter>().NonLazy();
  EXPECT_EQ(Greeter::s_Built, 0);
  eager.Build();
  EXPECT_EQ(Greeter::s_Built, 1);
  eager.Resolve<IGreeter>();
  EXPECT_EQ(Greeter::s_Built, 1);
}

TEST(DiContainer, FactoryMethodConstructorInjectionAndInstances) {
  Container c;
  Repo external;
  // A fresh Repo holds 7, so reading 42 through Consumer proves that this very object was
  // injected.
  external.value = 42;
  c.BindInstance<IRepo>(external);
  c.Bind<Consumer>();  // T(Container&)
  int calls = 0;
  c.Bind<IGreeter>().FromMethod([&](Container&) {
    ++calls;
    return std::make_unique<Greeter>();
  });
  EXPECT_EQ(c.Resolve<Consumer>().repo.Value(), 42);
  EXPECT_EQ(&c.Resolve<IRepo>(), &external);
  c.Resolve<IGreeter>();
  // The second request must come from the stored result; the factory runs once, not once per
  // request.
  c.Resolve<IGreeter>();
  EXPECT_EQ(calls, 1);

  Container owned;
  // Passing a unique_ptr hands the object over to the container, whereas the instance bound by
  // reference above remains a local of the test.
  owned.BindInstance<IRepo>(std::make_unique<Repo>());
  EXPECT_EQ(owned.Resolve<IRepo>().Value(), 7);
}

TEST(DiContainer, ErrorsNameTheType) {
  Container c;
  try {
    c.Resolve<IGreeter>();
    FAIL() << "expected ContainerError";
  } catch (const ContainerError& e) {
    EXPECT_NE(std::string(e.what()).find("IGreeter"), std::string::npos) << e.what();
  }
  // The optional look-up answers a missing binding with null where Resolve throws.
  EXPECT_EQ(c.TryResolve<IGreeter>(), nullptr);

  // A missing dependency names both the missing type and what was being built.
  c.Bind<Consumer>();
  try {
    c.Resolve<Consumer>();
    FAIL() << "expected ContainerError";
  } catch (const ContainerError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("IRepo"), std::string::npos) << what;
    EXPECT_NE(what.find("Consumer"), std::string::npos) << what;
  }

  // An interface bound with no concrete type, and an ambiguous contract.
  Container d;
  d.Bind<IRepo>();
  // IRepo is abstract, so a binding that names no concrete type has nothing to construct.
  EXPECT_THROW(d.Resolve<IRepo>(), ContainerError);
  Container e;
  e.Bind<IRepo>().To<Repo>();
  // A second Bind adds to the first instead of replacing it. Resolve cannot choose between the two
  // and throws, while ResolveAll returns both.
  e.Bind<IRepo>().To<Repo>();
  EXPECT_THROW(e.Resolve<IRepo>(), ContainerError);
  EXPECT_EQ(e.ResolveAll<IRepo>().size(), 2u);
  // Rebind clears both earlier bindings before adding its own, which leaves one candidate and
  // makes Resolve work again.
  e.Rebind<IRepo>().To<Repo>();
  EXPECT_NO_THROW(e.Resolve<IRepo>());
}

// Needs the repository at initialisation, as a manager that adds its providers there.
struct InitNeedsRepo : engine::di::IInitializable {
  explicit InitNeedsRepo(Container& c) : container(c) {}
  void Initialize() override { container.Resolve<IRepo>(); }
  Container& container;
};

struct RepoUsingInstaller : engine::di::Installer {
  void InstallBindings(Container& c) override { c.Resolve<IRepo>(); }
};

TEST(DiContainer, AMissingRequiredBindingNamesTheTypeAndTheAskerAndIsRemembered) {
  // The expected texts are put together from TypeName, so they match whatever spelling it gives a
  // type.
  const std::string repo = engine::di::TypeName<IRepo>();
  {
    // Asked by a binding under construction, from a child: the asker is the binding, and the
    // message is one error, not a chain of the bindings being built.
    Container parent;
    auto child = parent.CreateChild();
    child->Bind<Consumer>();
    try {
      child->Resolve<Consumer>();
      FAIL() << "expected MissingBindingError";
    } catch (const engine::di::MissingBindingError& e) {
      EXPECT_EQ(e.Type(), repo);
      EXPECT_EQ(e.Asker(), engine::di::TypeName<Consumer>());
      EXPECT_EQ(std::string(e.what()),
                "no binding for " + repo + ", required by " + engine::di::TypeName<Consumer>());
    }
    ASSERT_NE(child->FirstMissingBinding(), nullptr);
    EXPECT_EQ(child->FirstMissingBinding()->Type(), repo);
    // The miss is remembered by the container that was asked, here the child, even though the
    // search covers the parent too.
    EXPECT_EQ(parent.FirstMissingBinding(), nullptr);
  }
  {
    // An installer that resolves while it binds.
    Container c;
    // No object is under construction here, so the installer itself is named as the asker.
    EXPECT_THROW(c.Install<RepoUsingInstaller>(), engine::di::MissingBindingError);
    ASSERT_NE(c.FirstMissingBinding(), nullptr);
    EXPECT_EQ(c.FirstMissingBinding()->Asker(), engine::di::TypeName<RepoUsingInstaller>());
  }
  {
    // Initialize is guarded (logged, the others go on), yet the miss is remembered; an
    // optional look-up before it is not.
    engine::log::Capture log;
    Container c;
    EXPECT_EQ(c.TryResolve<IRepo>(), nullptr);
    EXPECT_EQ(c.FirstMissingBinding(), nullptr);
    c.Bind<InitNeedsRepo>();
    // Builds InitNeedsRepo and calls its Initialize, whose exception ends up in the log instead of
    // leaving this call.
    c.Initialize();
    EXPECT_TRUE(log.Contains("no binding for " + repo));
    ASSERT_NE(c.FirstMissingBinding(), nullptr);
    EXPECT_EQ(c.FirstMissingBinding()->Asker(), engine::di::TypeName<InitNeedsRepo>());
    // Asked from outside the container's own work: nobody to name.
    EXPECT_THROW(c.Resolve<IGreeter>(), engine::di::MissingBindingError);
    try {
      c.Resolve<IGreeter>();
    } catch (const engine::di::MissingBindingError& e) {
      EXPECT_EQ(e.Asker(), "");
    }
    // The first miss is kept: the later failures for IGreeter do not overwrite the one for IRepo.
    EXPECT_EQ(c.FirstMissingBinding()->Type(), repo);
  }
  {
    // Unbind drops a binding without a replacement.
    Container c;
    c.Bind<IRepo>().To<Repo>();
    c.Unbind<IRepo>();
    EXPECT_FALSE(c.HasBinding<IRepo>());
    EXPECT_THROW(c.Resolve<IRepo>(), engine::di::MissingBindingError);
  }
}

TEST(DiContainer, FromResolveAddsAContractToAnExistingInstance) {
  Journal journal;
  Container c;
  c.BindInstance(journal);
  c.Bind<ServiceN<1>>();
  // Makes Service a second name for the object that the ServiceN<1> binding owns. If this binding
  // also took part in the life cycle, the journal would show s1 initialised and ticked twice.
  c.Bind<Service>().FromResolve<ServiceN<1>>();
  EXPECT_EQ(&c.Resolve<Service>(), static_cast<Service*>(&c.Resolve<ServiceN<1>>()));
  c.Initialize();
  c.Tick();
  // One instance, ticked once (through its own binding only).
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"build s1", "init s1", "tick s1"}));
}

TEST(DiContainer, RebindReplacesTheBindingAndKeepsWhatItBuilt) {
  Journal journal;
  Container c;
  c.BindInstance(journal);
  c.Bind<Service>().To<ServiceN<1>>();
  // Resolved before the Rebind so that the old binding has already built something to keep.
  Service& old = c.Resolve<Service>();
  c.Rebind<Service>().To<ServiceN<2>>();
  Service& fresh = c.Resolve<Service>();
  EXPECT_NE(&fresh, &old);
  EXPECT_EQ(old.name, "s1");  // still alive: someone may hold it
  // The dropped binding is neither initialised nor ticked any more, but what it built is still
  // disposed, so it can let go of what it holds.
  c.Initialize();
  c.Tick();
  c.LateTick();
  c.Dispose();
  // s1 has a build line and a dispose line but nothing between them. Disposal runs backwards, so
  // the replacement goes first and the dropped s1 last.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"build s1", "build s2", "init s2", "tick s2",
                                                     "late s2", "dispose s2", "dispose s1"}));
}

struct SelfNeeding {
  // Asks for its own type while that type is being built. Without a check in the container this
  // would recurse until the stack ran out.
  explicit SelfNeeding(Container& c) { c.Resolve<SelfNeeding>(); }
};

TEST(DiContainer, CircularDependencyIsAnErrorNotARecursion) {
  Container c;
  c.Bind<SelfNeeding>();
  try {
    c.Resolve<SelfNeeding>();
    FAIL();
  } catch (const ContainerError& e) {
    EXPECT_NE(std::string(e.what()).find("circular"), std::string::npos) << e.what();
  }
}

TEST(DiContainer, LifecycleRunsInBindingOrderAndDisposeInReverse) {
  Journal journal;
  {
    // The inner scope destroys the container before the journal is compared, so a second round of
    // dispose lines from its destructor would show up as well.
    Container c;
    c.BindInstance(journal);
    c.Bind<ServiceN<1>>();
    c.Bind<ServiceN<2>>();
    c.Bind<ServiceN<3>>();
    // Resolving s3 first must not change the order of initialise and tick.
    c.Resolve<ServiceN<3>>();
    // Builds what is still missing, s1 and then s2, before the first init line is written.
    c.Initialize();
    c.Tick();
    c.LateTick();
    c.Dispose();
    c.Dispose();  // once only
  }
  // s3 is built first because it was asked for first, yet init, tick and late follow the binding
  // order 1, 2, 3. Dispose reverses the binding order, not the build order, which would have given
  // s2, s1, s3.
  const std::vector<std::string> expected = {"build s3",   "build s1",   "build s2",  "init s1",
                                             "init s2",    "init s3",    "tick s1",   "tick s2",
                                             "tick s3",    "late s1",    "late s2",   "late s3",
                                             "dispose s3", "dispose s2", "dispose s1"};
  EXPECT_EQ(journal.lines, expected);
}

TEST(DiContainer, ExceptionInOneTickIsLoggedAndOthersStillTick) {
  engine::log::Capture capture;
  Journal journal;
  Container c;
  c.BindInstance(journal);
  c.Bind<ServiceN<1>>();
  c.Bind<Throwing>();
  // Bound after the throwing one, so its tick lines prove that the loop goes on past the
  // exception.
  c.Bind<ServiceN<2>>();
  c.Initialize();
  // Drops the build and init lines, so that what follows holds ticks alone.
  journal.lines.clear();
  c.Tick();
  c.Tick();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"tick s1", "tick s2", "tick s1", "tick s2"}));
  // Two ticks, two log entries: a service that throws is neither removed nor silenced after its
  // first failure.
  EXPECT_EQ(capture.Count("boom in tick"), 2u);
  EXPECT_TRUE(capture.Contains("Throwing"));
}

TEST(DiContainer, SubContainerSeesParentButNotTheOtherWay) {
  Container parent;
  parent.Bind<IRepo>().To<Repo>();
  Container& sub = parent.CreateSubContainer();
  sub.Bind<IGreeter>().To<Greeter>();
  sub.Bind<Consumer>();

  EXPECT_EQ(&sub.Resolve<IRepo>(), &parent.Resolve<IRepo>());
  // Consumer is bound in the sub-container, but its dependency is found in the parent and is the
  // parent's single instance, not a copy.
  EXPECT_EQ(&sub.Resolve<Consumer>().repo, &parent.Resolve<IRepo>());
  EXPECT_EQ(parent.TryResolve<IGreeter>(), nullptr);
  EXPECT_FALSE(parent.HasBinding<IGreeter>());
  // The parent has an IRepo but does not look down into the sub-container for Consumer.
  EXPECT_THROW(parent.Resolve<Consumer>(), ContainerError);

  // A local binding shadows the parent's; ResolveAll lists local first, then the parent's.
  auto child = parent.CreateChild();
  child->Bind<IRepo>().To<Repo>();
  EXPECT_NE(&child->Resolve<IRepo>(), &parent.Resolve<IRepo>());
  auto all = child->ResolveAll<IRepo>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1], &parent.Resolve<IRepo>());

  // The parent can export a sub-container's service explicitly.
  parent.Bind<IGreeter>().FromSubContainerResolve(sub);
  EXPECT_EQ(&parent.Resolve<IGreeter>(), &sub.Resolve<IGreeter>());
}

TEST(DiContainer, SubContainerTakesPartInParentLifecycleInPlace) {
  Journal journal;
  Container parent;
  parent.BindInstance(journal);
  parent.Bind<ServiceN<1>>();
  // Created between the bindings of s1 and s3, and that is its place in the parent's order:
  // ticking the parent alone gives s1, s2, s3.
  Container& sub = parent.CreateSubContainer();
  sub.Bind<ServiceN<2>>();
  parent.Bind<ServiceN<3>>();
  parent.Initialize();
  journal.lines.clear();
  parent.Tick();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"tick s1", "tick s2", "tick s3"}));
}

struct Screen {
  Screen(Container& c, int n) : repo(&c.Resolve<IRepo>()), number(n) {}
  // Called by Instantiate once the constructor has finished; greeter is null until then, so the
  // constructor cannot use it.
  void Inject(Container& c) { greeter = &c.Resolve<IGreeter>(); }
  IRepo* repo;
  int number;
  IGreeter* greeter = nullptr;
};

TEST(DiContainer, InstantiateInjectsAnUnboundObject) {
  Container c;
  c.Bind<IRepo>().To<Repo>();
  c.Bind<IGreeter>().To<Greeter>();
  // The container supplies the first constructor argument and the 5 is passed on as the second.
  std::unique_ptr<Screen> a = c.Instantiate<Screen>(5);
  std::unique_ptr<Screen> b = c.Instantiate<Screen>(6);
  // Unlike Resolve, each call makes a new object, which belongs to the caller; no binding for
  // Screen is left behind.
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->repo, &c.Resolve<IRepo>());
  EXPECT_EQ(a->greeter, &c.Resolve<IGreeter>());
  EXPECT_EQ(b->number, 6);
  EXPECT_FALSE(c.HasBinding<Screen>());
}

struct FeatureInstaller : engine::di::Installer {
  void InstallBindings(Container& c) override { c.Bind<IRepo>().To<Repo>(); }
};

TEST(DiContainer, InstallersBindAndLateBuiltServicesAreInitialised) {
  Container c;
  c.Install<FeatureInstaller>();
  EXPECT_EQ(c.Resolve<IRepo>().Value(), 7);

  // A lazily built service that is found to be initialisable (its type is hidden behind a
  // factory) is initialised when it is built after the container was initialised.
  Journal journal;
  c.BindInstance(journal);
  // Comes before IThing is bound, so the thing below can only be initialised at the moment it is
  // built.
  c.Initialize();
  c.Bind<IGreeter>().FromMethod([](Container&) { return std::make_unique<Greeter>(); });
  // Says nothing about initialising, so the container has to find that out from the built object.
  struct IThing {
    virtual ~IThing() = default;
  };
  struct Thing : IThing, engine::di::IInitializable {
    explicit Thing(Journal& j) : journal(j) {}
    void Initialize() override { journal.lines.push_back("thing init"); }
    Journal& journal;
  };
  // The return type is written out so that the container sees a factory for IThing and not for
  // Thing.
  c.Bind<IThing>().FromMethod([](Container& k) -> std::unique_ptr<IThing> {
    return std::make_unique<Thing>(k.Resolve<Journal>());
  });
  // Builds the thing and initialises it in the same call; the single journal line shows it
  // happened once.
  c.Resolve<IThing>();
  EXPECT_EQ(journal.lines, std::vector<std::string>{"thing init"});
}

}  // namespace
