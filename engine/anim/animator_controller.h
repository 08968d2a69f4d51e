#pragma once
// The designer data of an animator: parameters, layers of states with their clip lengths and
// clip events, and transitions with conditions and exit times. Read from a small JSON form:
//
//   { "endEvent": "OnAnimationEnd",                         // optional, the default shown
//     "parameters": [ {"name": "Show", "type": "trigger"},
//                     {"name": "Open", "type": "bool", "default": false},
//                     {"name": "Count", "type": "int"}, {"name": "Speed", "type": "float"} ],
//     "layers": [ { "name": "Base Layer", "defaultState": "Idle",
//        "states": [ {"name": "Idle", "length": 1.0, "loop": true},
//                    {"name": "Show", "length": 0.5, "speed": 1.0,
//                     "events": [ {"time": 0.5, "function": "OnShown", "string": "",
//                                  "int": 0, "float": 0.0} ] } ],
//        "transitions": [ {"from": "Idle", "to": "Show", "hasExitTime": false,
//                          "exitTime": 1.0, "offset": 0.0,
//                          "conditions": [ {"parameter": "Show", "mode": "if"} ]},
//                         {"from": "Any", "to": "Idle", "conditions": [...]} ] } ] }
//
// A controller with a single layer may give "states", "transitions" and "defaultState" at the
// top level. Event times are seconds into the clip. Condition modes: "if", "ifNot" (bools and
// triggers), "greater", "less" (ints and floats, with "threshold"), "equals", "notEqual" (ints).
//
// Every state has an end event: the function named by its own "endEvent", else the
// controller's (default "OnAnimationEnd"). A state whose events do not call that function
// sends it at the end of its length (each loop for looping states), so code that waits for
// the end of an animation is never left waiting. A length of 0 means a clip that is over as soon
// as it is shown; a length shorter than kMinLength is raised to it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine::anim {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// Name hash used for parameter and state ids (FNV-1a, 32 bits).
int StringToHash(std::string_view name);

struct AnimatorParameter {
  std::string name;
  int hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimationEventData {
  float time = 0.0f;  // seconds into the clip
  std::string function;
  std::string stringParameter;
  int intParameter = 0;
  float floatParameter = 0.0f;
};

struct AnimatorStateData {
  std::string name;
  int hash = 0;
  float length = 1.0f;  // seconds of the clip at speed 1
  bool loop = false;
  float speed = 1.0f;
  std::vector<AnimationEventData> events;  // sorted by time
  std::string endEvent;                    // resolved: never empty
  bool endEventInClip = false;             // one of `events` calls endEvent
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransitionData {
  int from = -1;  // state index; -1 = from any state
  int to = 0;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalised time of the source state
  float offset = 0.0f;    // normalised time the target starts at
  bool canTransitionToSelf = false;
  std::vector<AnimatorCondition> conditions;
};

struct AnimatorLayerData {
  std::string name;
  int defaultState = 0;
  std::vector<AnimatorStateData> states;
  std::vector<AnimatorTransitionData> transitions;

  int FindState(std::string_view stateName) const;
};

class AnimatorController {
 public:
  static constexpr std::string_view kDefaultEndEvent = "OnAnimationEnd";
  // The shortest clip a state may have (seconds); shorter lengths other than 0 are raised to it.
  static constexpr float kMinLength = 0.001f;

  // Parses the JSON form. A malformed controller gives nullopt and a message in `error`.
  static std::optional<AnimatorController> FromJson(const nlohmann::json& data, std::string& error);
  static std::optional<AnimatorController> FromString(std::string_view text, std::string& error);

  const std::vector<AnimatorParameter>& Parameters() const { return m_Parameters; }
  const std::vector<AnimatorLayerData>& Layers() const { return m_Layers; }
  const std::string& EndEvent() const { return m_EndEvent; }
  int FindParameter(std::string_view name) const;
  int FindParameter(int hash) const;

  // Built in code (tests, screens that make their own animators).
  AnimatorController& AddParameter(std::string name, AnimatorParameterType type);
  AnimatorLayerData& AddLayer(std::string name);
  // Resolves end events, sorts clip events and raises too short lengths; call after building
  // in code.
  void Finish();

 private:
  std::string m_EndEvent = std::string(kDefaultEndEvent);
  std::vector<AnimatorParameter> m_Parameters;
  std::vector<AnimatorLayerData> m_Layers;
};

}  // namespace engine::anim
