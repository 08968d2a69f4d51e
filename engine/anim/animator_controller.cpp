/*
 * Turns controller JSON into checked data for an animator to run. FromString parses text and hands
 * it to FromJson, which reads the parameters first, then each layer through ParseLayer, where
 * state names in transitions become indexes. A problem found on the way is thrown and caught in
 * FromJson, so callers get either a whole controller or nullopt with a message. Finish then fills
 * in what depends on complete states: hashes, end events, event order and default states.
 * Controllers built in code skip the checks and need their own call to Finish.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/json/json.h"
#include "engine/log/log.h"

namespace engine::anim {

// Each byte is xored in before the multiply, and the unsigned arithmetic wraps modulo 2^32 by
// definition. An empty name gives the starting value.
int StringToHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    // The cast keeps bytes above 127 from being sign-extended, so non-ASCII names hash alike
    // whether char is signed or not.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

int AnimatorLayerData::FindState(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

// Returns the first match or -1. The index also addresses the state machine's value list, which is
// built in the same order.
int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < m_Parameters.size(); ++i) {
    if (m_Parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Names with the same hash can't be told apart here; the earlier parameter wins.
int AnimatorController::FindParameter(int hash) const {
  for (std::size_t i = 0; i < m_Parameters.size(); ++i) {
    if (m_Parameters[i].hash == hash) return static_cast<int>(i);
  }
  return -1;
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
  AnimatorParameter p;
  p.hash = StringToHash(name);
  p.name = std::move(name);
  p.type = type;
  m_Parameters.push_back(std::move(p));
  return *this;
}

// The reference points into a vector, so the next AddLayer call may invalidate it; fill one layer
// before adding another.
AnimatorLayerData& AnimatorController::AddLayer(std::string name) {
  m_Layers.emplace_back();
  m_Layers.back().name = std::move(name);
  return m_Layers.back();
}

// Runs over every layer once its states are complete. Later steps use earlier results: the end
// event name must be settled before the events are searched for it.
void AnimatorController::Finish() {
  for (auto& layer : m_Layers) {
    for (auto& s : layer.states) {
      s.hash = StringToHash(s.name);
      // Zero is left alone because it has its own meaning; 0.0004 becomes 0.001.
      if (s.length > 0.0f && s.length < kMinLength) {
        // A clip this short would run thousands of loops a frame, past what the loop count
        // and a float's precision hold, and its end event would stop coming.
        engine::log::Warning("Animator state \"{}\" has a length of {} s; {} s is used", s.name,
                             s.length, kMinLength);
        s.length = kMinLength;
      }
      if (s.endEvent.empty()) s.endEvent = m_EndEvent;
      // The sort is stable, so events with equal times keep the order they were written in.
      std::stable_sort(
          s.events.begin(), s.events.end(),
          [](const AnimationEventData& a, const AnimationEventData& b) { return a.time < b.time; });
      // Tells the state machine whether to add an end event of its own; a wrong value here would
      // send it twice or not at all.
      s.endEventInClip =
          std::any_of(s.events.begin(), s.events.end(),
                      [&](const AnimationEventData& e) { return e.function == s.endEvent; });
    }
    // An index outside the list falls back to the first state. A layer without states gets -1,
    // which the state machine takes as nothing to enter.
    if (layer.defaultState < 0 || layer.defaultState >= static_cast<int>(layer.states.size())) {
      layer.defaultState = layer.states.empty() ? -1 : 0;
    }
  }
}

namespace {

bool ParseParameterType(const std::string& s, AnimatorParameterType& out) {
  if (s == "float")
    out = AnimatorParameterType::Float;
  else if (s == "int")
    out = AnimatorParameterType::Int;
  else if (s == "bool")
    out = AnimatorParameterType::Bool;
  else if (s == "trigger")
    out = AnimatorParameterType::Trigger;
  else
    return false;
  return true;
}

bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
  if (s == "if")
    out = AnimatorConditionMode::If;
  else if (s == "ifNot")
    out = AnimatorConditionMode::IfNot;
  else if (s == "greater")
    out = AnimatorConditionMode::Greater;
  else if (s == "less")
    out = AnimatorConditionMode::Less;
  else if (s == "equals")
    out = AnimatorConditionMode::Equals;
  else if (s == "notEqual")
    out = AnimatorConditionMode::NotEqual;
  else
    return false;
  return true;
}

// Thrown by the parsing code below with a message that says what was wrong. It isn't a
// std::exception, so FromJson catches it separately from the library's own errors.
struct ParseError {
  std::string message;
};

// Order matters: states are read before the default state and transitions, which look them up by
// name, and the controller must already hold its parameters for the condition check.
void ParseLayer(const nlohmann::json& j, AnimatorLayerData& layer,
                const AnimatorController& controller) {
  if (j.contains("states")) {
    for (const auto& sj : j.at("states")) {
      AnimatorStateData s;
      s.name = sj.at("name").get<std::string>();
      if (s.name.empty()) throw ParseError{"a state has an empty name"};
      if (layer.FindState(s.name) >= 0) throw ParseError{"state \"" + s.name + "\" appears twice"};
      s.length = sj.value("length", 1.0f);
      // Written as a negated comparison so that NaN is rejected along with negative values.
      if (!(s.length >= 0.0f) || !std::isfinite(s.length))
        throw ParseError{"state \"" + s.name + "\" has a negative or endless length"};
      s.loop = sj.value("loop", false);
      s.speed = sj.value("speed", 1.0f);
      if (!std::isfinite(s.speed))
        throw ParseError{"state \"" + s.name + "\" has a speed that is not a finite number"};
      s.endEvent = sj.value("endEvent", std::string());
      if (sj.contains("events")) {
        for (const auto& ej : sj.at("events")) {
          AnimationEventData e;
          e.time = ej.value("time", 0.0f);
          e.function = ej.at("function").get<std::string>();
          e.stringParameter = ej.value("string", std::string());
          e.intParameter = engine::json::ReadInt(ej, "int", 0, "Animator event");
          e.floatParameter = ej.value("float", 0.0f);
          s.events.push_back(std::move(e));
        }
      }
      layer.states.push_back(std::move(s));
    }
  }
  // Index 0 stands even for a layer without states until Finish corrects it to -1.
  layer.defaultState = 0;
  if (j.contains("defaultState")) {
    const std::string d = j.at("defaultState").get<std::string>();
    layer.defaultState = layer.FindState(d);
    if (layer.defaultState < 0) throw ParseError{"default state \"" + d + "\" is not a state"};
  }
  if (j.contains("transitions")) {
    for (const auto& tj : j.at("transitions")) {
      AnimatorTransitionData t;
      const std::string from = tj.value("from", std::string("Any"));
      const std::string to = tj.at("to").get<std::string>();
      // The word Any is tested first, so -1 from FindState is an error only for other names.
      t.from = from == "Any" ? -1 : layer.FindState(from);
      if (from != "Any" && t.from < 0)
        throw ParseError{"transition from unknown state \"" + from + "\""};
      t.to = layer.FindState(to);
      if (t.to < 0) throw ParseError{"transition to unknown state \"" + to + "\""};
      t.hasExitTime = tj.value("hasExitTime", false);
      t.exitTime = tj.value("exitTime", 1.0f);
      t.offset = tj.value("offset", 0.0f);
      t.canTransitionToSelf = tj.value("canTransitionToSelf", false);
      if (tj.contains("conditions")) {
        for (const auto& cj : tj.at("conditions")) {
          AnimatorCondition c;
          c.parameter = cj.at("parameter").get<std::string>();
          if (controller.FindParameter(c.parameter) < 0) {
            throw ParseError{"condition on unknown parameter \"" + c.parameter + "\""};
          }
          const std::string mode = cj.value("mode", std::string("if"));
          if (!ParseMode(mode, c.mode)) throw ParseError{"unknown condition mode \"" + mode + "\""};
          c.threshold = cj.value("threshold", 0.0f);
          t.conditions.push_back(std::move(c));
        }
      }
      // Such a transition would hold on each step and leave its source state at once, so it's
      // refused.
      if (!t.hasExitTime && t.conditions.empty()) {
        throw ParseError{"transition " + from + " -> " + to +
                         " has neither conditions nor an exit time"};
      }
      layer.transitions.push_back(std::move(t));
    }
  }
}

}  // namespace

std::optional<AnimatorController> AnimatorController::FromJson(const nlohmann::json& data,
                                                               std::string& error) {
  AnimatorController c;
  try {
    if (!data.is_object()) throw ParseError{"the controller is not a JSON object"};
    c.m_EndEvent = data.value("endEvent", std::string(kDefaultEndEvent));
    if (c.m_EndEvent.empty()) c.m_EndEvent = std::string(kDefaultEndEvent);
    if (data.contains("parameters")) {
      for (const auto& pj : data.at("parameters")) {
        AnimatorParameter p;
        p.name = pj.at("name").get<std::string>();
        p.hash = StringToHash(p.name);
        const std::string type = pj.value("type", std::string("bool"));
        if (!ParseParameterType(type, p.type)) {
          throw ParseError{"parameter \"" + p.name + "\" has unknown type \"" + type + "\""};
        }
        if (c.FindParameter(p.name) >= 0)
          throw ParseError{"parameter \"" + p.name + "\" appears twice"};
        if (pj.contains("default")) {
          switch (p.type) {
            case AnimatorParameterType::Float:
              p.defaultFloat = pj.at("default").get<float>();
              break;
            case AnimatorParameterType::Int:
              p.defaultInt = engine::json::ReadInt(pj, "default", 0, "Animator parameter");
              break;
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
              p.defaultBool = pj.at("default").get<bool>();
              break;
          }
        }
        c.m_Parameters.push_back(std::move(p));
      }
    }
    if (data.contains("layers")) {
      for (const auto& lj : data.at("layers")) {
        AnimatorLayerData& layer = c.AddLayer(lj.value("name", std::string("Layer")));
        ParseLayer(lj, layer, c);
      }
    } else {
      // Without a layers key the top-level object is itself read as the one layer.
      AnimatorLayerData& layer = c.AddLayer("Base Layer");
      ParseLayer(data, layer, c);
    }
  } catch (const ParseError& e) {
    error = e.message;
    return std::nullopt;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  c.Finish();
  return c;
}

std::optional<AnimatorController> AnimatorController::FromString(std::string_view text,
                                                                 std::string& error) {
  // The false argument turns parse exceptions off; bad text comes back as a discarded value
  // instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "the controller is not valid JSON";
    return std::nullopt;
  }
  return FromJson(j, error);
}

}  // namespace engine::anim
