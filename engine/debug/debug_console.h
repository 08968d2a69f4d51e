#pragma once
// The in-game debug console: features hand it option containers, each a named set of values
// (a name, a kind, a getter, an optional setter, a category) and buttons (a name and an action).
// A window draws them as a panel over the game; a headless run drives them by commands, the
// form scripts and tests use:
//
//   "Gameplay.AddCurrency"       presses the button AddCurrency of the container Gameplay
//   "Gameplay.PlayerLevel=12"    sets a value (refused when it is read-only or does not parse)
//   "Gameplay.PlayerLevel"       reads a value
//   "AddCurrency"                a member's own name is enough when no other container has it
//
//   auto options = std::make_shared<engine::debug::OptionContainer>("Gameplay");
//   options->Button("AddCurrency", [&] { coins.AddCoins(1000); })
//       .Int("PlayerLevel", [&] { return level; }, [&](int v) { level = v; });
//   console.AddOptionContainer(options);

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::debug {

enum class OptionKind { Bool, Int, Float, String, Choice };

struct OptionValue {
  std::string name;
  OptionKind kind = OptionKind::String;
  std::string category;
  // The value as text ("true"/"false", a decimal number, the text, the choice's name).
  std::function<std::string()> get;
  // Empty: read-only. Returns false when the text does not parse as the value's kind.
  std::function<bool(const std::string&)> set;
  // The names a Choice takes, in order.
  std::vector<std::string> choices;
};

struct OptionButton {
  std::string name;
  std::string category;
  std::function<void()> action;
};

class OptionContainer {
 public:
  explicit OptionContainer(std::string name) : m_Name(std::move(name)) {}

  const std::string& Name() const { return m_Name; }
  const std::vector<OptionValue>& Values() const { return m_Values; }
  const std::vector<OptionButton>& Buttons() const { return m_Buttons; }

  OptionContainer& Button(std::string name, std::function<void()> action, std::string category = {});
  OptionContainer& Bool(std::string name, std::function<bool()> get,
                        std::function<void(bool)> set = {}, std::string category = {});
  OptionContainer& Int(std::string name, std::function<std::int64_t()> get,
                       std::function<void(std::int64_t)> set = {}, std::string category = {});
  OptionContainer& Float(std::string name, std::function<double()> get,
                         std::function<void(double)> set = {}, std::string category = {});
  OptionContainer& String(std::string name, std::function<std::string()> get,
                          std::function<void(const std::string&)> set = {}, std::string category = {});
  // A value taken from a fixed list of names; get and set speak positions in that list.
  OptionContainer& Choice(std::string name, std::vector<std::string> choices,
                          std::function<int()> get, std::function<void(int)> set = {},
                          std::string category = {});

  const OptionValue* FindValue(std::string_view name) const;
  const OptionButton* FindButton(std::string_view name) const;

 private:
  std::string m_Name;
  std::vector<OptionValue> m_Values;
  std::vector<OptionButton> m_Buttons;
};

class DebugConsole {
 public:
  struct Result {
    enum class Status {
      Done,
      // No container (yet) has that member: a script may try again once the feature is up.
      NotFound,
      // The command names something that cannot take it (a read-only value, a bad number, a
      // name two containers share).
      Refused,
    };
    Status status = Status::Done;
    // What was done or why not, in words for the log.
    std::string text;
    bool ok() const { return status == Status::Done; }
  };

  // A container added twice is kept once.
  void AddOptionContainer(std::shared_ptr<OptionContainer> container);
  void RemoveOptionContainer(const OptionContainer* container);
  const std::vector<std::shared_ptr<OptionContainer>>& Containers() const { return m_Containers; }

  Result Execute(std::string_view command);

  // The panel a window draws; code can find it open and close it.
  bool IsPanelOpen() const { return m_PanelOpen; }
  void OpenPanel() { m_PanelOpen = true; }
  void ClosePanel() { m_PanelOpen = false; }
  void TogglePanel() { m_PanelOpen = !m_PanelOpen; }

 private:
  Result Run(std::string_view command);

  std::vector<std::shared_ptr<OptionContainer>> m_Containers;
  bool m_PanelOpen = false;
};

// Commands waiting for their containers: a script's commands run in order, each as soon as a
// container answers it; one that stays unknown past its patience is dropped with an error.
class ConsoleScript {
 public:
  explicit ConsoleScript(std::vector<std::string> commands, int patienceFrames = 1200)
      : m_Commands(std::move(commands)), m_Patience(patienceFrames) {}

  // One frame: runs every command that can run now, in order, stopping at the first that has
  // to wait. Each outcome is logged.
  void Update(DebugConsole& console);
  bool Finished() const { return m_Next >= m_Commands.size(); }
  // The run ends: the commands still waiting are logged as not run.
  void Abandon();

  // The commands of a file: one per line; blank lines and lines starting with '#' are skipped.
  static std::optional<std::vector<std::string>> ReadFile(const std::string& path);

 private:
  std::vector<std::string> m_Commands;
  std::size_t m_Next = 0;
  int m_Patience;
  int m_Waited = 0;
};

}  // namespace engine::debug
