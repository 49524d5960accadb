#include "app/ContentChecks.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"

namespace app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A final record (status CLEAR or GAMEOVER) that keeps pointer input off leaves the result
// screen's buttons dead: the player could never go on. The loader accepts it; we warn.
void CheckFinalRecords(const json& node, const std::string& file, const std::string& pointer,
                       std::vector<std::string>& warnings) {
  if (node.is_object()) {
    if (node.value("type", "") == "FlagController" && node.contains("fields") &&
        node["fields"].contains("FlagInfos") && node["fields"]["FlagInfos"].is_array()) {
      const json& infos = node["fields"]["FlagInfos"];
      for (size_t i = 0; i < infos.size(); ++i) {
        const json& info = infos[i];
        if (!info.is_object()) continue;
        const std::string state = info.value("State", "PLAY");
        const bool stops = !info.contains("CanStopEventSystem") || info["CanStopEventSystem"] != false;
        if (state != "PLAY" && stops) {
          warnings.push_back(file + ":" + pointer + "/fields/FlagInfos/" + std::to_string(i) +
                             ": a final record (" + state +
                             ") with CanStopEventSystem true leaves pointer input off for good");
        }
      }
    }
    for (const auto& [key, value] : node.items()) CheckFinalRecords(value, file, pointer + "/" + key, warnings);
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) CheckFinalRecords(node[i], file, pointer + "/" + std::to_string(i), warnings);
  }
}

}  // namespace

ContentReport CheckAllContent(platform::World& world) {
  ContentReport report;
  auto& resources = world.Service<platform::Resources>();
  const platform::ValidationReport validation = resources.ValidateAll();
  report.filesChecked = validation.files.size();
  for (const auto& problem : validation.problems) report.problems.push_back(problem.ToString());
  for (const std::string& file : validation.files) {
    std::ifstream in(resources.ContentRoot() / file);
    const json doc = json::parse(in, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (!doc.is_discarded()) CheckFinalRecords(doc, file, "", report.warnings);
  }
  return report;
}

}  // namespace app
