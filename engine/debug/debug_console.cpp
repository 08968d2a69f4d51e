/*
 * Runs text commands against options and buttons that other code registers. The builder methods of
 * OptionContainer wrap typed getters and setters in closures that speak text, so DebugConsole only
 * has to find a member and pass strings. Execute calls Run, which splits the command, picks the
 * container and then presses, reads or sets, and it turns a thrown exception into a refusal.
 * ConsoleScript feeds Execute from a list and takes NotFound as the sign to try again on a later
 * frame. Callbacks run inside the Execute call.
 */
#include "engine/debug/debug_console.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>

#include "engine/log/log.h"

namespace engine::debug {
namespace {

// The result is a view into the argument, so it must not outlive that text. Blank text gives an
// empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The whole text has to be a number: "12x", " 12", "+12", an empty text and a value beyond 64 bits
// all give nullopt.
std::optional<std::int64_t> ParseInt(std::string_view text) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// As strict as ParseInt about leftovers, and independent of the locale: the decimal mark is a
// point, so "1,5" is refused.
std::optional<double> ParseFloat(std::string_view text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

// Case matters: "on" is accepted, "On" is not.
std::optional<bool> ParseBool(std::string_view text) {
  if (text == "true" || text == "1" || text == "on") return true;
  if (text == "false" || text == "0" || text == "off") return false;
  return std::nullopt;
}

}  // namespace

OptionContainer& OptionContainer::Button(std::string name, std::function<void()> action,
                                         std::string category) {
  m_Buttons.push_back({std::move(name), std::move(category), std::move(action)});
  return *this;
}

OptionContainer& OptionContainer::Bool(std::string name, std::function<bool()> get,
                                       std::function<void(bool)> set, std::string category) {
  OptionValue v{std::move(name), OptionKind::Bool, std::move(category),
                [get = std::move(get)] { return std::string(get() ? "true" : "false"); }, {}, {}};
  // Without a setter `v.set` stays empty, which Run reports as read-only. The other kinds do the
  // same.
  if (set) {
    v.set = [set = std::move(set)](const std::string& text) {
      const std::optional<bool> b = ParseBool(text);
      // The setter runs only on text that parsed; the false returned otherwise becomes Run's "not
      // a value it takes".
      if (b) set(*b);
      return b.has_value();
    };
  }
  m_Values.push_back(std::move(v));
  return *this;
}

OptionContainer& OptionContainer::Int(std::string name, std::function<std::int64_t()> get,
                                      std::function<void(std::int64_t)> set, std::string category) {
  OptionValue v{std::move(name), OptionKind::Int, std::move(category),
                [get = std::move(get)] { return std::to_string(get()); }, {}, {}};
  if (set) {
    v.set = [set = std::move(set)](const std::string& text) {
      const std::optional<std::int64_t> n = ParseInt(text);
      if (n) set(*n);
      return n.has_value();
    };
  }
  m_Values.push_back(std::move(v));
  return *this;
}

OptionContainer& OptionContainer::Float(std::string name, std::function<double()> get,
                                        std::function<void(double)> set, std::string category) {
  // "{}" prints the shortest text that reads back as the same double, so a printed value can be
  // given back to the setter.
  OptionValue v{std::move(name), OptionKind::Float, std::move(category),
                [get = std::move(get)] { return fmt::format("{}", get()); }, {}, {}};
  if (set) {
    v.set = [set = std::move(set)](const std::string& text) {
      const std::optional<double> n = ParseFloat(text);
      if (n) set(*n);
      return n.has_value();
    };
  }
  m_Values.push_back(std::move(v));
  return *this;
}

OptionContainer& OptionContainer::String(std::string name, std::function<std::string()> get,
                                         std::function<void(const std::string&)> set,
                                         std::string category) {
  OptionValue v{std::move(name), OptionKind::String, std::move(category), std::move(get), {}, {}};
  if (set) {
    // Any text is accepted, the empty one included: "Name=" clears the string.
    v.set = [set = std::move(set)](const std::string& text) {
      set(text);
      return true;
    };
  }
  m_Values.push_back(std::move(v));
  return *this;
}

OptionContainer& OptionContainer::Choice(std::string name, std::vector<std::string> choices,
                                         std::function<int()> get, std::function<void(int)> set,
                                         std::string category) {
  // `choices` is copied here, not moved, because the getter and the setter below each capture a
  // copy as well.
  OptionValue v{std::move(name), OptionKind::Choice, std::move(category), {}, {}, choices};
  v.get = [get = std::move(get), choices] {
    const int i = get();
    // A position outside the list is shown as its number instead of being used as an index.
    return i >= 0 && i < static_cast<int>(choices.size()) ? choices[static_cast<std::size_t>(i)]
                                                          : std::to_string(i);
  };
  if (set) {
    v.set = [set = std::move(set), choices](const std::string& text) {
      // Names are tried before positions. With the choices "1", "2", "4", the text "2" selects the
      // name at position 1, not position 2.
      const auto it = std::find(choices.begin(), choices.end(), text);
      if (it != choices.end()) {
        set(static_cast<int>(it - choices.begin()));
        return true;
      }
      const std::optional<std::int64_t> n = ParseInt(text);
      // The range is checked on the 64-bit number, before the cast to int could change it.
      if (!n || *n < 0 || *n >= static_cast<std::int64_t>(choices.size())) return false;
      set(static_cast<int>(*n));
      return true;
    };
  }
  m_Values.push_back(std::move(v));
  return *this;
}

// Gives the first value of that name, or null. The pointer goes into the vector, so adding another
// value can invalidate it.
const OptionValue* OptionContainer::FindValue(std::string_view name) const {
  for (const OptionValue& v : m_Values) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

const OptionButton* OptionContainer::FindButton(std::string_view name) const {
  for (const OptionButton& b : m_Buttons) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

// Duplicates are judged by identity, not name: two containers with equal names both stay, and a
// command naming them reaches the first added that has the member.
void DebugConsole::AddOptionContainer(std::shared_ptr<OptionContainer> container) {
  if (!container) return;
  if (std::find(m_Containers.begin(), m_Containers.end(), container) != m_Containers.end()) return;
  m_Containers.push_back(std::move(container));
}

// Drops only the console's share of the container; other owners keep it alive. An unknown pointer
// removes nothing.
void DebugConsole::RemoveOptionContainer(const OptionContainer* container) {
  std::erase_if(m_Containers, [container](const auto& c) { return c.get() == container; });
}

DebugConsole::Result DebugConsole::Execute(std::string_view command) {
  // A cheat that fails (or is not supported by the service behind it) is reported, never
  // allowed to take the game down.
  try {
    return Run(command);
  } catch (const std::exception& e) {
    return {Result::Status::Refused, fmt::format("'{}' failed: {}", Trim(command), e.what())};
  }
}

DebugConsole::Result DebugConsole::Run(std::string_view command) {
  using Status = Result::Status;
  command = Trim(command);
  // Being optional, it tells a read ("X", no value) from setting an empty text ("X=").
  std::optional<std::string> value;
  // Split at the first '=' before looking for a dot: a value may then contain both, so "Speed=1.5"
  // is not taken for a container named "Speed=1".
  if (const auto eq = command.find('='); eq != std::string_view::npos) {
    value = std::string(Trim(command.substr(eq + 1)));
    command = Trim(command.substr(0, eq));
  }
  std::string_view owner;
  std::string_view member = command;
  // The last dot separates, so a container's name may contain dots but a member's cannot: "A.B.C"
  // is member C of "A.B".
  if (const auto dot = command.rfind('.'); dot != std::string_view::npos) {
    owner = command.substr(0, dot);
    member = command.substr(dot + 1);
  }
  // Catches an empty command, "=5" and "Gameplay." alike.
  if (member.empty()) return {Status::Refused, fmt::format("'{}' names no option", command)};

  // The containers that have the member; with an owner named, only that one's.
  std::vector<const OptionContainer*> matches;
  for (const auto& c : m_Containers) {
    if (!owner.empty() && c->Name() != owner) continue;
    if (c->FindValue(member) || c->FindButton(member)) matches.push_back(c.get());
  }
  // Must stay NotFound, not Refused: it is the one status on which ConsoleScript waits.
  if (matches.empty()) return {Status::NotFound, fmt::format("no option '{}'", command)};
  if (matches.size() > 1 && owner.empty()) {
    return {Status::Refused, fmt::format("'{}' is in {} and {}: name the container", member,
                                         matches[0]->Name(), matches[1]->Name())};
  }
  const OptionContainer& c = *matches.front();
  const std::string name = c.Name() + "." + std::string(member);
  // When a button and a value share a name, the plain name presses the button and "name=..." sets
  // the value.
  if (const OptionButton* button = c.FindButton(member); button && !value) {
    if (button->action) button->action();
    return {Status::Done, fmt::format("{} pressed", name)};
  }
  const OptionValue* option = c.FindValue(member);
  if (!option) return {Status::Refused, fmt::format("{} is a button and takes no value", name)};
  if (!value) return {Status::Done, fmt::format("{} = {}", name, option->get ? option->get() : "")};
  if (!option->set) return {Status::Refused, fmt::format("{} is read-only", name)};
  if (!option->set(*value)) {
    return {Status::Refused, fmt::format("{}: '{}' is not a value it takes", name, *value)};
  }
  // The value is read back after setting, so a setter that limits 12 to 10 is reported as 10.
  return {Status::Done, fmt::format("{} = {}", name, option->get ? option->get() : *value)};
}

void ConsoleScript::Update(DebugConsole& console) {
  while (m_Next < m_Commands.size()) {
    const std::string& command = m_Commands[m_Next];
    const DebugConsole::Result r = console.Execute(command);
    // Only NotFound uses up patience; a refusal is logged at once and not retried. With a patience
    // of 3, two updates return here and the third logs the error and moves on.
    if (r.status == DebugConsole::Result::Status::NotFound && ++m_Waited < m_Patience) return;
    if (r.ok()) {
      log::Info("Console: {}", r.text);
    } else {
      log::Error("Console: '{}' not run: {}", command, r.text);
    }
    // Each command starts with its full patience, however long the one before it waited.
    m_Waited = 0;
    ++m_Next;
  }
}

// Moves m_Next to the end, so Finished turns true and a second call logs nothing.
void ConsoleScript::Abandon() {
  for (; m_Next < m_Commands.size(); ++m_Next) {
    log::Error("Console: '{}' not run: the run ended first", m_Commands[m_Next]);
  }
}

// nullopt means the file could not be opened; a file without commands gives an empty list.
std::optional<std::vector<std::string>> ConsoleScript::ReadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::string> commands;
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = Trim(line);
    // The line is already trimmed, so an indented '#' also starts a comment. A '#' later in the
    // line stays part of the command.
    if (text.empty() || text.front() == '#') continue;
    // Copies the text, since the view points into `line`, which the next getline overwrites.
    commands.emplace_back(text);
  }
  return commands;
}

}  // namespace engine::debug
