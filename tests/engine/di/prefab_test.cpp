/*
 * Builds game object trees from templates through a container and checks that components receive
 * their services before they are activated. Receiver writes both moments into one shared Log, so
 * the order of calls can be compared as a list of strings. A second tree is built through a
 * sub-container with another IScore binding, and the score in its awake line tells which binding
 * was used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/time/frame_loop.h"

namespace {

using engine::di::Container;

struct IScore {
  virtual ~IScore() = default;
  virtual int Points() const = 0;
};
struct Score : IScore {
  int Points() const override { return 12; }
};

struct Log {
  std::vector<std::string> lines;
};

class Receiver : public engine::Component {
 public:
  void Inject(Container& c) override {
    m_Score = &c.Resolve<IScore>();
    m_Log = &c.Resolve<Log>();
    m_Log->lines.push_back("inject " + Name());
  }
  void Awake() override {
    // Injection happens before the tree is activated, so Awake can use the services.
    m_Log->lines.push_back("awake " + Name() + " " + std::to_string(m_Score->Points()));
  }
  IScore* m_Score = nullptr;
  Log* m_Log = nullptr;
};

// Receiver is not bound in the container, so resolving it here fails; that gives the tree one
// component whose injection goes wrong.
class Broken : public engine::Component {
 public:
  void Inject(Container& c) override { c.Resolve<Receiver>(); }
};

TEST(DiPrefab, EveryComponentOfTheTreeIsInjectedBeforeActivation) {
  engine::log::Capture capture;
  engine::FrameLoop loop;
  Log log;
  Container c;
  c.BindInstance(loop.Scenes());
  c.Bind<IScore>().To<Score>();
  // Bound as an instance, so the receivers write to this very object and the test can read it
  // afterwards.
  c.BindInstance(log);

  auto gate = engine::Template::FromBuilder("Gate", [](engine::GameObject& root) {
    root.AddComponent<Receiver>();
    root.AddComponent<Broken>();  // its failure is logged, the others are still injected
    engine::GameObject& child = root.CreateChild("Visual");
    child.AddComponent<Receiver>();
    child.SetActive(false);  // inactive ones are injected too
  });
  engine::GameObject* root = c.InstantiatePrefab(gate);
  ASSERT_NE(root, nullptr);
  // No "awake Visual" appears because the child is inactive; 12 comes from Score.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"inject Gate", "inject Visual", "awake Gate 12"}));
  EXPECT_TRUE(capture.Contains("Broken"));
  engine::GameObject* visual = root->FindInChildren("Visual");
  ASSERT_NE(visual, nullptr);
  EXPECT_NE(visual->GetComponent<Receiver>()->m_Score, nullptr);

  // A sub-container instantiates with its own bindings visible.
  Container& sub = c.CreateSubContainer();
  struct Bonus : IScore {
    int Points() const override { return 99; }
  };
  sub.Bind<IScore>().To<Bonus>();
  log.lines.clear();
  auto single = engine::Template::FromBuilder(
      "Coin", [](engine::GameObject& r) { r.AddComponent<Receiver>(); });
  ASSERT_NE(sub.InstantiatePrefab(single), nullptr);
  // 99 comes from Bonus, while Log, not bound in the sub-container, is found through its parent.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"inject Coin", "awake Coin 99"}));
}

}  // namespace
