#pragma once
// ModuleGraph: the project's modules as its CMake files declare them, read from the source
// tree. A module is a folder whose CMakeLists.txt calls hakoniwa_module(NAME SOURCES ... DEPS
// ...); its files are those of the folder, minus sub-folders that are modules of their own.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

struct Module {
  std::string name;
  std::filesystem::path folder;        ///< relative to the source root
  std::set<std::string> declaredDeps;  ///< project modules named after DEPS
};

/// One include of a project header that its module does not declare, directly or through
/// the modules it declares.
struct Violation {
  std::string file;     ///< relative to the source root
  int line = 0;
  std::string include;  ///< as written between the quotes
  std::string from;     ///< the including module
  std::string to;       ///< the module that owns the header
};

class ModuleGraph {
 public:
  /// Reads every CMakeLists.txt under `root` (build folders and tests excluded).
  static ModuleGraph Read(const std::filesystem::path& root);

  const std::map<std::string, Module>& Modules() const { return m_modules; }
  /// The module owning a file or folder (the deepest module folder containing it), or null.
  const Module* OwnerOf(const std::filesystem::path& relative) const;
  /// The module and everything it reaches through its declared dependencies.
  std::set<std::string> Reach(const std::string& module) const;
  /// Every include in the modules' own sources that points at a header of a module outside
  /// the includer's reach.
  std::vector<Violation> Check() const;

 private:
  std::filesystem::path m_root;
  std::map<std::string, Module> m_modules;
};

/// The hakoniwa_module calls in one CMake file's text: name and project dependencies (any
/// DEPS entry that is not a module of the project, such as glm::glm, is kept too; callers
/// look up only project names).
std::vector<std::pair<std::string, std::set<std::string>>> ParseModuleCalls(const std::string& cmakeText);

}  // namespace layering
