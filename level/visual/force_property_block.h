#pragma once
// Once, when created, sets a float property of its first child's renderer through the
// renderer's property block.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.h"

namespace level {

class ForcePropertyBlock : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  std::string m_PropertyName = "_PB_FillAmount";
  float m_PropertyValue = 10.0f;
};

}  // namespace level
