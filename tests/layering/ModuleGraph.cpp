/*
 * Builds a map of the modules that hakoniwa_module calls declare in the CMakeLists files under a
 * root folder, then holds the quoted includes of their sources against it. Read fills the map and
 * keeps the root; Check walks each module's folder, takes the modules it may use from Reach, and
 * asks OwnerOf which module a source or an included header belongs to. Folders are stored relative
 * to the root, so the paths given to OwnerOf must be relative to it too.
 */
#include "tests/layering/ModuleGraph.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace layering {
namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Cuts each line at its first '#', even one inside quotes. The line break is put back so that
// words on neighbouring lines stay apart.
std::string StripComments(const std::string& cmakeText) {
  std::string out;
  std::istringstream in(cmakeText);
  for (std::string line; std::getline(in, line);) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    out += line;
    out += '\n';
  }
  return out;
}

// Looks at the first path component only: "tests/climbing" is skipped, "game/tests" is not.
bool IsSkipped(const fs::path& relative) {
  const std::string first = relative.begin()->string();
  return first == "build" || first == "tests" || first == "bench" || first.starts_with('.');
}

bool IsSource(const fs::path& path) {
  const auto ext = path.extension();
  return ext == ".h" || ext == ".cpp";
}

}  // namespace

std::vector<std::pair<std::string, std::set<std::string>>> ParseModuleCalls(const std::string& cmakeText) {
  std::vector<std::pair<std::string, std::set<std::string>>> calls;
  const std::string text = StripComments(cmakeText);
  // The argument list may span lines but ends at the first ')', so no argument can contain a
  // parenthesis.
  const std::regex call(R"(hakoniwa_module\s*\(([^)]*)\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
    std::istringstream words((*it)[1].str());
    std::string name;
    words >> name;
    std::set<std::string> deps;
    bool inDeps = false;
    for (std::string word; words >> word;) {
      if (word == "SOURCES") {
        inDeps = false;
      } else if (word == "DEPS") {
        inDeps = true;
      } else if (inDeps) {
        deps.insert(word);
      }
    }
    calls.emplace_back(name, std::move(deps));
  }
  return calls;
}

ModuleGraph ModuleGraph::Read(const fs::path& root) {
  ModuleGraph graph;
  graph.m_root = root;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (it->is_directory() && IsSkipped(relative)) {
      // Without this the next increment would descend into the skipped folder.
      it.disable_recursion_pending();
      continue;
    }
    if (it->path().filename() != "CMakeLists.txt") continue;
    for (auto& [name, deps] : ParseModuleCalls(ReadText(it->path()))) {
      graph.m_modules[name] = Module{name, relative.parent_path(), std::move(deps)};
    }
  }
  return graph;
}

const Module* ModuleGraph::OwnerOf(const fs::path& relative) const {
  const Module* best = nullptr;
  size_t bestDepth = 0;
  for (const auto& [name, module] : m_modules) {
    // Compares whole components, so the folder "game/ui" holds "game/ui/A.h" but not
    // "game/uikit/A.h".
    auto [end, ignored] = std::mismatch(module.folder.begin(), module.folder.end(), relative.begin(), relative.end());
    if (end != module.folder.end()) continue;
    const size_t depth = static_cast<size_t>(std::distance(module.folder.begin(), module.folder.end()));
    // The deepest folder wins: with modules in "game" and "game/ui", "game/ui/A.h" belongs to the
    // second.
    if (!best || depth > bestDepth) {
      best = &module;
      bestDepth = depth;
    }
  }
  return best;
}

std::set<std::string> ModuleGraph::Reach(const std::string& module) const {
  std::set<std::string> reached;
  std::vector<std::string> open{module};
  while (!open.empty()) {
    const std::string next = open.back();
    open.pop_back();
    // A name already reached is not expanded again, so dependency cycles end. The starting module
    // is in the result too, which lets Check accept a module's includes of its own headers.
    if (!reached.insert(next).second) continue;
    if (auto it = m_modules.find(next); it != m_modules.end()) {
      for (const std::string& dep : it->second.declaredDeps) open.push_back(dep);
    }
  }
  return reached;
}

std::vector<Violation> ModuleGraph::Check() const {
  std::vector<Violation> violations;
  // Anchored at the line start, so an include behind "//" does not match, nor does one in angle
  // brackets.
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  for (const auto& [name, module] : m_modules) {
    const std::set<std::string> reach = Reach(name);
    for (const auto& entry : fs::recursive_directory_iterator(m_root / module.folder)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const fs::path relative = fs::relative(entry.path(), m_root);
      if (OwnerOf(relative) != &module) continue;  // a sub-folder module checks its own files
      std::ifstream in(entry.path());
      int lineNumber = 0;
      for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        const fs::path target = match[1].str();
        if (!fs::exists(m_root / target)) continue;  // a sibling-relative or system header
        const Module* owner = OwnerOf(target);
        if (!owner || reach.contains(owner->name)) continue;
        violations.push_back({relative.string(), lineNumber, match[1].str(), name, owner->name});
      }
    }
  }
  return violations;
}

}  // namespace layering
