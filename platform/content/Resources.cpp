/*
 * Turns names into files under the content root and files into shared assets, templates and
 * scenes. FileIn vets a name before a file is opened; ReadContentFile parses scenes and templates
 * into a ContentTree and gathers problems. Parsing gets this service through its ParseContext, so
 * reading one template can re-enter LoadTemplate for another or for itself, which the in-progress
 * map resolves. Instantiating builds objects from a parsed tree first and wakes them afterwards.
 * The per-World caches are keyed by name, so they hold only for the current content root.
 */
#include "platform/content/Resources.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/content/ContentBuilder.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentParser.h"
#include "platform/core/World.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr std::string_view kScenes = "scenes";
constexpr std::string_view kResources = "resources";

/// Why `name` is not a plain '/'-separated name inside its folder, or empty when it is.
std::string NameProblem(std::string_view name) {
  // Must come first: front() below needs at least one character.
  if (name.empty()) return "an empty name";
  if (name.find('\\') != std::string_view::npos) return "backslashes are not allowed; separate folders with '/'";
  if (name.front() == '/' || name.find(':') != std::string_view::npos) return "an absolute path is not allowed";
  if (name.find('\0') != std::string_view::npos) return "a NUL character is not allowed";
  size_t start = 0;
  // The bound is <= so that a trailing '/' still yields a last, empty part: for "a/" the second
  // pass starts at 2, equal to the size, and is refused.
  while (start <= name.size()) {
    // find gives npos for the last part; min turns that into the end of the name.
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty()) return "an empty folder name ('//' or a trailing '/')";
    if (part == "." || part == "..") return "'.' and '..' are not allowed";
    start = end + 1;
  }
  return {};
}

/// True when `path` lies inside `folder` (both canonical).
bool Inside(const fs::path& path, const fs::path& folder) {
  // Compares whole path elements, not characters, so "/c/resources2" does not count as inside
  // "/c/resources". The folder itself is not inside either, as nothing of the path is left after
  // the match.
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end() && p != path.end();
}

std::string Label(std::string_view folder, const std::string& name) {
  return std::string(folder) + "/" + name + ".json";
}

std::string Summarize(std::string_view what, const std::vector<ContentProblem>& problems) {
  if (problems.empty()) return std::string(what);
  // Only the first problem is spelled out to keep the message to one line; three problems give the
  // first and "(and 2 more)".
  std::string text = std::string(what) + ": " + problems.front().ToString();
  if (problems.size() > 1) text += " (and " + std::to_string(problems.size() - 1) + " more)";
  return text;
}

}  // namespace

Resources::Resources(World& world) : m_world(&world) {}

Resources::~Resources() = default;

// Both caches are keyed by name alone, so entries from the old root would answer for files of the
// new one. Handles already given out keep their resources alive; loaders and the library stay.
void Resources::SetContentRoot(fs::path root) {
  m_root = std::move(root);
  m_cache.clear();
  m_templates.clear();
}

Result<fs::path> Resources::FileIn(std::string_view folder, std::string_view name, std::string_view extension) const {
  const std::string problem = NameProblem(name);
  if (!problem.empty()) {
    return MakeError("resource name \"" + std::string(name) + "\" is refused: " + problem);
  }
  std::error_code ec;
  // canonical needs an existing path, so an error here means the folder itself is missing, not the
  // named file.
  const fs::path base = fs::canonical(m_root / folder, ec);
  if (ec) {
    return MakeError("the content folder has no " + std::string(folder) + "/ folder (content root: " + m_root.string() +
                     ")");
  }
  // The extension is appended as text, not set with replace_extension, so a dot in the name
  // survives: "a.b" becomes "a.b.json".
  const fs::path file = base / (std::string(name) + std::string(extension));
  // A symlink inside the folder may still point outside it: compare canonical paths.
  const fs::path real = fs::weakly_canonical(file, ec);
  // weakly_canonical accepts a file that does not exist, so a missing one passes here and is
  // reported by the caller that fails to open it.
  if (ec || !Inside(real, base)) {
    return MakeError("resource name \"" + std::string(name) + "\" is refused: it leads outside the " +
                     std::string(folder) + "/ folder");
  }
  return real;
}

Result<fs::path> Resources::ResourceFile(std::string_view name, std::string_view extension) const {
  return FileIn(kResources, name, extension);
}

Result<std::string> Resources::ReadResourceText(std::string_view name, std::string_view extension) const {
  auto path = ResourceFile(name, extension);
  if (!path) return path.GetError();
  std::ifstream in(path.Value(), std::ios::binary);
  if (!in) return MakeError("no file resources/" + std::string(name) + std::string(extension));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns an untyped pointer that Load casts back to T, which is sound because the loader was
// registered under the same type_index. Looks in the World's cache, then in the library for
// shareable kinds, and runs the loader last.
Result<std::shared_ptr<const void>> Resources::LoadErased(std::type_index type, const std::string& name) {
  // Templates need no registered loader and bypass m_cache and the library: LoadTemplate has its
  // own cache and handles templates that name each other.
  if (type == std::type_index(typeid(Template))) {
    if (const std::string problem = NameProblem(name); !problem.empty()) {
      return MakeError("template name \"" + name + "\" is refused: " + problem);
    }
    std::vector<ContentProblem> problems;
    auto loaded = LoadTemplate(name, problems);
    if (!loaded) return MakeError(Summarize("template \"" + name + "\" could not be read", problems));
    return std::shared_ptr<const void>(loaded);
  }
  auto loader = m_loaders.find(type);
  if (loader == m_loaders.end()) {
    return MakeError("no loader is registered for this kind of resource (\"" + name + "\")");
  }
  const std::string& kind = loader->second.kind;
  if (const std::string problem = NameProblem(name); !problem.empty()) {
    return MakeError(kind + " name \"" + name + "\" is refused: " + problem);
  }
  // A loader may load further resources and grow these maps while it runs; references to
  // unordered_map elements survive that, so cache stays valid until the emplace below.
  auto& cache = m_cache[type];
  if (auto hit = cache.find(name); hit != cache.end()) return hit->second;
  // Shared assets are known by their file, so Worlds reading other content folders never meet.
  const bool shared = loader->second.shareable && m_library;
  // The key is the normalized path without extension, such as "content/resources/Sprites/key". The
  // type goes along with it, so two kinds sharing a name stay apart.
  const std::string file = shared ? (m_root / "resources" / name).lexically_normal().generic_string() : std::string();
  if (shared) {
    if (auto kept = m_library->Find(type, file)) {
      cache.emplace(name, kept);
      return kept;
    }
  }
  auto loaded = loader->second.load(*this, name);
  // A failure is not cached, so the next request runs the loader again.
  if (!loaded) return MakeError("missing " + kind + " \"" + name + "\": " + loaded.Message());
  cache.emplace(name, loaded.Value());
  if (shared) m_library->Keep(type, file, loaded.Value());
  return loaded.Value();
}

// Lists one folder without descending into subfolders. Names keep the folder, so "key.json" in
// "Sprites" gives "Sprites/key", ready for LoadErased. A missing folder gives an empty list.
std::vector<std::string> Resources::ResourceNamesIn(std::string_view folder, std::string_view extension) const {
  std::vector<std::string> names;
  std::error_code ec;
  const std::filesystem::path dir = m_root / "resources" / folder;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
    names.push_back((std::filesystem::path(folder) / entry.path().stem()).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Appends to problems without clearing it, so callers can collect over several reads. Returns null
// when the name is refused, the file does not open or no tree results.
std::shared_ptr<const ContentTree> Resources::ReadContentFile(std::string_view folder, const std::string& name,
                                                              bool singleRoot,
                                                              std::vector<ContentProblem>& problems) {
  const std::string label = Label(folder, name);
  auto path = FileIn(folder, name, ".json");
  if (!path) {
    problems.push_back({label, "", path.Message()});
    return nullptr;
  }
  std::ifstream in(path.Value(), std::ios::binary);
  if (!in) {
    problems.push_back({label, "", "no such file"});
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();

  ParseContext ctx(label, this);
  std::shared_ptr<const ContentTree> tree;
  if (auto document = ParseJsonText(text.str(), ctx)) {
    ContentParser parser(m_world->Service<ComponentRegistry>(), ctx);
    tree = parser.Parse(*document, singleRoot);
  }
  std::vector<ContentProblem> found = ctx.TakeProblems();
  problems.insert(problems.end(), found.begin(), found.end());
  return tree;
}

// Returns the cached template, the one still being read, or a newly read one; null means the read
// failed and problems says why.
std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& name,
                                                        std::vector<ContentProblem>& problems) {
  if (auto hit = m_templates.find(name); hit != m_templates.end()) return hit->second;
  // A template that names itself (or a ring of them) gets the one being read, without owning
  // it: the template's own fields would otherwise keep it alive forever. The service keeps it.
  if (auto busy = m_templatesInProgress.find(name); busy != m_templatesInProgress.end()) {
    // Pinning keeps the raw pointer returned below valid even if the read fails or SetContentRoot
    // empties m_templates.
    m_pinnedTemplates.push_back(busy->second);
    // Aliasing an empty owner gives a non-null pointer with no ownership. If A names B and B names
    // A, B's field gets this handle to A while A is still being read.
    return std::shared_ptr<const Template>(std::shared_ptr<const void>(), busy->second.get());
  }
  auto made = std::make_shared<Template>(name);
  // Registered before reading, because the read itself may ask for this name again and would
  // otherwise recurse without end.
  m_templatesInProgress.emplace(name, made);
  auto tree = ReadContentFile(kResources, name, /*singleRoot*/ true, problems);
  // Removed on failure too, so a later request reads the file again instead of receiving a
  // half-read template.
  m_templatesInProgress.erase(name);
  if (!tree) return nullptr;
  // Setting the tree makes IsReady true for this very object, so handles given out during the read
  // become usable as well.
  made->m_tree = std::move(tree);
  m_templates.emplace(name, made);
  return made;
}

// Position and rotation are passed together or both null; null keeps the transform that the
// content gave the root.
Result<GameObject*> Resources::Place(const Template& source, Transform* parent, const Vec3* position,
                                     const Quat* rotation) {
  if (!source.IsReady()) {
    return MakeError("template \"" + source.Name() + "\" cannot be instantiated: it failed to read, or is still being read");
  }
  std::vector<GameObject*> roots = BuildContentTree(*m_world, *source.m_tree, parent);
  // Templates are parsed with singleRoot, so the first root is the whole instance.
  GameObject& root = *roots.front();
  if (position) root.GetTransform().SetPositionAndRotation(*position, *rotation);
  // Runs after placement, so that hooks see the object at its final position.
  m_world->ActivateTree(root);
  return &root;
}

Result<std::shared_ptr<const Template>> Resources::TemplateByName(const std::string& name) {
  if (const std::string problem = NameProblem(name); !problem.empty()) {
    return MakeError("template name \"" + name + "\" is refused: " + problem);
  }
  std::vector<ContentProblem> problems;
  auto source = LoadTemplate(name, problems);
  // Joins all the problems, where LoadErased summarizes them to the first.
  if (!source) return MakeError(JoinProblems(problems));
  return source;
}

Result<GameObject*> Resources::Instantiate(const std::string& templateName, Transform* parent, const Vec3& position,
                                           const Quat& rotation) {
  auto source = TemplateByName(templateName);
  if (!source) return source.GetError();
  return Place(*source.Value(), parent, &position, &rotation);
}

Result<GameObject*> Resources::Instantiate(const std::string& templateName, Transform* parent) {
  auto source = TemplateByName(templateName);
  if (!source) return source.GetError();
  return Place(*source.Value(), parent, nullptr, nullptr);
}

Result<GameObject*> Resources::Instantiate(const Resource<Template>& source, Transform* parent, const Vec3& position,
                                           const Quat& rotation) {
  // An unset field holds no template and is answered with an error before Place dereferences it.
  if (!source) return MakeError("no template is set to instantiate");
  return Place(*source, parent, &position, &rotation);
}

Result<GameObject*> Resources::Instantiate(const Resource<Template>& source, Transform* parent) {
  if (!source) return MakeError("no template is set to instantiate");
  return Place(*source, parent, nullptr, nullptr);
}

void Resources::InstallSceneLoader() {
  // Works in two steps: this outer function reads and parses, and the function it returns builds
  // the objects. A bad file therefore yields an error before anything is built. It captures this,
  // so the service must exist whenever the World calls the loader.
  m_world->SetSceneLoader([this](World&, const std::string& name) -> Result<std::function<void(World&)>> {
    std::vector<ContentProblem> problems;
    auto tree = ReadContentFile(kScenes, SceneFileName(name), /*singleRoot*/ false, problems);
    if (!tree) return MakeError(JoinProblems(problems));
    return std::function<void(World&)>([tree](World& world) {
      // All roots are built before the first is activated, so hooks of an early root can already
      // find objects of later ones.
      std::vector<GameObject*> roots = BuildContentTree(world, *tree, nullptr);
      // Hooks of one root may destroy another; only wake what still stands.
      std::vector<Ref<GameObject>> alive(roots.begin(), roots.end());
      for (const Ref<GameObject>& root : alive) {
        if (GameObject* go = root.Get()) world.ActivateTree(*go);
      }
    });
  });
}

namespace {

/// Every scene file under `base`, by base name: "main" -> {"arena/main"}.
std::map<std::string, std::vector<std::string>> SceneFilesByName(const fs::path& base) {
  std::map<std::string, std::vector<std::string>> byName;
  std::error_code ec;
  // A missing folder sets ec, so the loop is skipped and the map is empty.
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().extension() != ".json" || it->is_directory(ec)) continue;
    fs::path relative = fs::relative(it->path(), base, ec);
    relative.replace_extension();
    byName[it->path().stem().string()].push_back(relative.generic_string());
  }
  for (auto& [name, files] : byName) std::sort(files.begin(), files.end());
  return byName;
}

}  // namespace

std::string Resources::SceneFileName(const std::string& name) const {
  std::error_code ec;
  // Malformed names are returned unchanged so that FileIn refuses them with its own message. A
  // file directly under scenes/ wins over files of the same base name in subfolders.
  if (name.find('/') != std::string::npos || !NameProblem(name).empty() ||
      fs::is_regular_file(m_root / kScenes / (name + ".json"), ec)) {
    return name;
  }
  const auto byName = SceneFilesByName(m_root / kScenes);
  auto it = byName.find(name);
  // None or several: the plain name reads as missing, and --validate names the clash.
  return it != byName.end() && it->second.size() == 1 ? it->second.front() : name;
}

std::vector<ContentProblem> Resources::CheckScene(const std::string& name) {
  std::vector<ContentProblem> problems;
  (void)ReadContentFile(kScenes, SceneFileName(name), false, problems);
  return problems;
}

// A template already in the cache is not read again and adds no problems; one that failed earlier
// is not cached, so it is read and reported anew.
std::vector<ContentProblem> Resources::CheckTemplate(const std::string& name) {
  std::vector<ContentProblem> problems;
  (void)LoadTemplate(name, problems);
  return problems;
}

// Checks registrations first, then scene name clashes, then each scene file and each resource
// file. Problems are collected rather than stopping the run.
ValidationReport Resources::ValidateAll() {
  ValidationReport report;
  for (std::string& text : m_world->Service<ComponentRegistry>().CheckRegistrations()) {
    report.problems.push_back({"(component registry)", "", std::move(text)});
  }
  auto walk = [&](std::string_view folder, auto&& visit) {
    std::error_code ec;
    const fs::path base = m_root / folder;
    // Without this check a missing folder would look like an empty one and pass unnoticed.
    if (!fs::is_directory(base, ec)) {
      report.problems.push_back({std::string(folder) + "/", "", "the content folder has no " + std::string(folder) + "/ folder"});
      return;
    }
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->path().extension() != ".json" || it->is_directory(ec)) continue;
      std::string name = fs::relative(it->path(), base, ec).replace_extension().generic_string();
      names.push_back(std::move(name));
    }
    // Directory iteration order is unspecified; sorting keeps reports the same from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) visit(name);
  };
  for (const auto& [name, files] : SceneFilesByName(m_root / kScenes)) {
    // Counts a file at the top too, so "main" and "arena/main" are reported as a clash, filed
    // under the first in sorted order.
    if (files.size() < 2) continue;
    std::string list;
    for (const std::string& file : files) list += (list.empty() ? "" : ", ") + Label(kScenes, file);
    report.problems.push_back({Label(kScenes, files.front()), "",
                               "scene name \"" + name + "\" is used by several files (" + list +
                                   "); a scene is loaded by its name, so rename all but one"});
  }
  walk(kScenes, [&](const std::string& name) {
    report.files.push_back(Label(kScenes, name));
    auto problems = CheckScene(name);
    report.problems.insert(report.problems.end(), problems.begin(), problems.end());
  });
  walk(kResources, [&](const std::string& name) {
    // Other JSON resources (controller assets) are checked by their loaders where content
    // names them; here only their syntax, and templates in full.
    auto text = ReadResourceText(name, ".json");
    ParseContext ctx(Label(kResources, name), this);
    std::optional<Json> document;
    if (!text) {
      ctx.FailAt("", text.Message());
    } else {
      document = ParseJsonText(text.Value(), ctx);
    }
    // A top-level "objects" key marks a template. CheckTemplate then goes through LoadTemplate,
    // and this context's own findings are dropped.
    if (document && document->is_object() && document->contains("objects")) {
      report.files.push_back(Label(kResources, name));
      auto problems = CheckTemplate(name);
      report.problems.insert(report.problems.end(), problems.begin(), problems.end());
    } else {
      auto problems = ctx.TakeProblems();
      // Other JSON files are listed only when they have a problem, including a failure to read the
      // text.
      if (!problems.empty()) report.files.push_back(Label(kResources, name));
      report.problems.insert(report.problems.end(), problems.begin(), problems.end());
    }
  });
  return report;
}

}  // namespace platform
