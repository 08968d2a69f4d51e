// Developer override assets replace remote items in any build while their flag is set, so none
// may ship with it set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

void CollectSetFlags(const nlohmann::json& node, const std::string& where,
                     std::vector<std::string>& out) {
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      if (key == "m_ShouldOverrideQuorinTune" && value != false) out.push_back(where + "/" + key);
      CollectSetFlags(value, where + "/" + key, out);
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      CollectSetFlags(node[i], where + "/" + std::to_string(i), out);
    }
  }
}

TEST(OverrideAssets, EveryShippedOverrideHasItsFlagOff) {
  std::vector<std::string> set;
  int assets = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator("assets")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) continue;  // the asset's own loader reports a broken file
    if (doc.dump().find("m_ShouldOverrideQuorinTune") != std::string::npos) ++assets;
    CollectSetFlags(doc, entry.path().string(), set);
  }
  EXPECT_GT(assets, 0) << "no override asset found under assets/: is the working folder the project?";
  EXPECT_TRUE(set.empty()) << "override flags set in shipped assets: " << ::testing::PrintToString(set);
}

}  // namespace
