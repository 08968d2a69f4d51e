#pragma once
// The material a renderer shows, by name, with its per-renderer property values.

#include <array>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.h"
#include "engine/ui/color.h"

namespace level {

// The per-renderer values of material properties, kept apart from the shared material: read
// whole, changed, and written back whole.
struct MaterialPropertyBlock {
  using Vector4 = std::array<float, 4>;
  std::map<std::string, float> m_Floats;
  std::map<std::string, Vector4> m_Vectors;
  std::map<std::string, engine::Color> m_Colors;
  void SetFloat(const std::string& name, float value) { m_Floats[name] = value; }
  void SetVector(const std::string& name, const Vector4& value) { m_Vectors[name] = value; }
  void SetColor(const std::string& name, engine::Color value) { m_Colors[name] = value; }
  std::optional<float> GetFloat(const std::string& name) const;
  std::optional<Vector4> GetVector(const std::string& name) const;
  std::optional<engine::Color> GetColor(const std::string& name) const;
};

class MaterialRenderer : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_Block; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) {
    m_Block = block;
    ++m_BlockWrites;
  }
  const MaterialPropertyBlock& PropertyBlock() const { return m_Block; }
  int BlockWrites() const { return m_BlockWrites; }
  std::string m_Material;

 private:
  MaterialPropertyBlock m_Block;
  int m_BlockWrites = 0;
};

}  // namespace level
