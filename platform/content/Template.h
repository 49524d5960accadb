#pragma once
// Template: a tree of objects read once from content/resources and instantiated any number of
// times (Resources::Instantiate). Content refers to one by name through a Resource<Template>
// field ("Prefabs/Stage/Stage1"). A template that names itself, directly or through others,
// gets a handle that does not own it; the World's Resources service keeps such a template.

#include <memory>
#include <string>

namespace platform {

struct ContentTree;

class Template {
 public:
  explicit Template(std::string name) : m_name(std::move(name)) {}

  const std::string& Name() const { return m_name; }
  /// False while the template is still being read (a template that names itself).
  bool IsReady() const { return m_tree != nullptr; }

 private:
  friend class Resources;
  std::string m_name;
  std::shared_ptr<const ContentTree> m_tree;
};

}  // namespace platform
