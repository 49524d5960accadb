#pragma once
// Resources: the content folder of a World. It loads typed resources by name from
// content/resources (caching each by name), instantiates templates, loads scenes from
// content/scenes for World::LoadScene, and checks all content for `hakoniwa --validate`.
//
//   auto& resources = world.Service<platform::Resources>();
//   resources.SetContentRoot(contentDir);          // holds scenes/ and resources/
//   resources.InstallSceneLoader();                // World::LoadScene("Title") now works
//   auto stage = resources.Instantiate("Prefabs/Stage/Stage1", stageLayer, {0, 0, 0}, platform::math::Identity());
//   if (!stage) world.GetLog().Error(stage.Message());
//
// Engine modules add resource types with RegisterLoader; a component field of type
// Resource<T> then takes such a name and the file is checked when the content is read.
// A name is '/'-separated and relative to resources/ ("Sprites/key"); names that would leave
// that folder (.., absolute, backslashes, symlinks pointing out) are refused.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/content/AssetLibrary.h"
#include "platform/content/ParseContext.h"
#include "platform/content/Resource.h"
#include "platform/content/Template.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/core/WorldService.h"

namespace platform {

class GameObject;
class Transform;
class World;
class Resources;

/// Loads the resource `name` (use Resources::ResourceFile or ReadResourceText to find its file).
template <class T>
using ResourceLoader = std::function<Result<std::shared_ptr<const T>>(Resources& resources, const std::string& name)>;

struct ValidationReport {
  std::vector<std::string> files;  ///< every file checked, relative to the content root
  std::vector<ContentProblem> problems;
  bool Ok() const { return problems.empty(); }
};

class Resources final : public WorldService {
 public:
  explicit Resources(World& world);
  ~Resources() override;

  // The content folder.
  /// The folder holding scenes/ and resources/; "content" (from the working directory) until
  /// set. Changing it empties the caches.
  void SetContentRoot(std::filesystem::path root);
  const std::filesystem::path& ContentRoot() const { return m_root; }
  /// The file of resource `name` with `extension` (".png") under resources/, or why not.
  Result<std::filesystem::path> ResourceFile(std::string_view name, std::string_view extension) const;
  /// The text of resource `name` + `extension` ("no file resources/x.json" when absent).
  Result<std::string> ReadResourceText(std::string_view name, std::string_view extension) const;

  // Typed resources.
  /// How resources of type T are loaded; `kind` names them in messages ("sprite"). A
  /// `shareable` kind depends on nothing of the World: what is loaded goes to the asset library
  /// too (when there is one), and another World with the same library takes it from there.
  template <class T>
  void RegisterLoader(std::string kind, ResourceLoader<T> loader, bool shareable = false) {
    m_loaders[std::type_index(typeid(T))] = {
        std::move(kind),
        [loader = std::move(loader)](Resources& r, const std::string& name) -> Result<std::shared_ptr<const void>> {
          auto loaded = loader(r, name);
          if (!loaded) return loaded.GetError();
          return std::shared_ptr<const void>(std::move(loaded.Value()));
        },
        shareable};
  }
  /// Shareable resources are parsed once per library instead of once per World.
  void UseLibrary(std::shared_ptr<AssetLibrary> library) { m_library = std::move(library); }
  /// Load every resource of type T found under resources/`folder` (files ending in .json), so
  /// their first use costs nothing; problems are left for that use to report.
  template <class T>
  void Preload(std::string_view folder) {
    for (const std::string& name : ResourceNamesIn(folder, ".json")) (void)LoadErased(std::type_index(typeid(T)), name);
  }
  /// The resource of type T named `name`, loaded once and then served from the cache.
  template <class T>
  Result<Resource<T>> Load(const std::string& name) {
    auto loaded = LoadErased(std::type_index(typeid(T)), name);
    if (!loaded) return loaded.GetError();
    return Resource<T>(name, std::static_pointer_cast<const T>(loaded.Value()));
  }
  Result<std::shared_ptr<const void>> LoadErased(std::type_index type, const std::string& name);

  // Templates.
  /// A new instance of the template under `parent` (a root of the active scene when null), at
  /// a world position and rotation. Its hooks run, parents before children, before this returns.
  Result<GameObject*> Instantiate(const std::string& templateName, Transform* parent, const Vec3& position,
                                  const Quat& rotation);
  /// As above, keeping the template root's own local position, rotation and scale.
  Result<GameObject*> Instantiate(const std::string& templateName, Transform* parent = nullptr);
  Result<GameObject*> Instantiate(const Resource<Template>& source, Transform* parent, const Vec3& position,
                                  const Quat& rotation);
  Result<GameObject*> Instantiate(const Resource<Template>& source, Transform* parent = nullptr);

  // Scenes and checks.
  /// Make World::LoadScene / LoadSceneNow read the scene's file (SceneFileName). A scene with
  /// any problem is refused before anything is unloaded.
  void InstallSceneLoader();
  /// The file under scenes/ (without ".json") that holds scene `name`. Scenes may sit in
  /// folders of their own (scenes/arena/main.json): a plain name is the one file of that base
  /// name anywhere under scenes/ (exact case, so "Main" and "main" never meet even where the
  /// file system ignores case); a name with '/' or a file at the top is taken as it stands.
  std::string SceneFileName(const std::string& name) const;
  /// Every problem of one scene or template; reads only, creates nothing.
  std::vector<ContentProblem> CheckScene(const std::string& name);
  std::vector<ContentProblem> CheckTemplate(const std::string& name);
  /// Every problem of every scene, every template and the registrations; creates nothing.
  ValidationReport ValidateAll();

 private:
  struct Loader {
    std::string kind;
    std::function<Result<std::shared_ptr<const void>>(Resources&, const std::string&)> load;
    bool shareable = false;
  };
  std::vector<std::string> ResourceNamesIn(std::string_view folder, std::string_view extension) const;

  Result<std::filesystem::path> FileIn(std::string_view folder, std::string_view name,
                                       std::string_view extension) const;
  std::shared_ptr<const ContentTree> ReadContentFile(std::string_view folder, const std::string& name,
                                                     bool singleRoot, std::vector<ContentProblem>& problems);
  std::shared_ptr<const Template> LoadTemplate(const std::string& name, std::vector<ContentProblem>& problems);
  Result<std::shared_ptr<const Template>> TemplateByName(const std::string& name);
  Result<GameObject*> Place(const Template& source, Transform* parent, const Vec3* position, const Quat* rotation);

  World* m_world;
  std::filesystem::path m_root = "content";
  std::unordered_map<std::type_index, Loader> m_loaders;
  std::shared_ptr<AssetLibrary> m_library;
  std::unordered_map<std::type_index, std::unordered_map<std::string, std::shared_ptr<const void>>> m_cache;
  std::unordered_map<std::string, std::shared_ptr<Template>> m_templates;
  std::unordered_map<std::string, std::shared_ptr<Template>> m_templatesInProgress;
  std::vector<std::shared_ptr<Template>> m_pinnedTemplates;  // named while being read; see LoadTemplate
};

}  // namespace platform
