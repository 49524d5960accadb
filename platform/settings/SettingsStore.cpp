/*
 * Keeps typed values in a map in memory and mirrors them to a JSON file. Open() binds the file,
 * clears stale temporaries and fills the map entry by entry; damage leads to a moved file, a
 * copied file or a dropped binding. Changes that go through Put() rewrite the whole file, and
 * Save() does nothing while no file is bound. The getters read only the map, so stored values are
 * seen only after Open().
 */
#include "platform/settings/SettingsStore.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/content/JsonText.h"
#include "platform/core/World.h"

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr int kFormatVersion = 1;

// One entry of the file: {"int": 3} | {"float": 0.5} | {"string": "x"}.
json EncodeValue(const std::variant<int, float, std::string>& v) {
  // The type name is stored beside the value, so an int 2 and a float 2 stay different types after
  // a reload.
  if (const int* i = std::get_if<int>(&v)) return json{{"int", *i}};
  // The float widens to double exactly: 0.1f is written as 0.10000000149011612 and narrows back to
  // the same float.
  if (const float* f = std::get_if<float>(&v)) return json{{"float", *f}};
  return json{{"string", std::get<std::string>(v)}};
}
}  // namespace

fs::path SettingsStore::DefaultDataDirectory() {
  // A variable that is set but empty counts as unset; joined to the folder name it would give a
  // relative path.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "hakoniwa";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "hakoniwa";
  }
  return fs::path("hakoniwa-data");
}

// Picks the first free name: "x.json.damaged", then "x.json.damaged.1" and so on up to ".999",
// where the search ends. Earlier damaged copies are thus kept while free numbers remain.
fs::path SettingsStore::AsidePath(const fs::path& file) {
  fs::path aside = file;
  aside += ".damaged";
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) {
    aside = file;
    aside += ".damaged." + std::to_string(n);
  }
  return aside;
}

// Moves the file away but keeps the store bound to its path, so the next save creates a new file
// there. If the move fails, LeaveAlone() drops the binding instead.
void SettingsStore::SetAside(const fs::path& file, const std::string& why) {
  const fs::path aside = AsidePath(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) return LeaveAlone(file, why, ec);
  m_world->GetLog().Warning("Settings file '" + file.string() + "' is damaged (" + why +
                            "); moved it to '" + aside.string() + "' and started with defaults.");
}

void SettingsStore::LeaveAlone(const fs::path& file, const std::string& why, const std::error_code& ec) {
  // The file cannot be kept elsewhere (a read-only folder): saving would overwrite what is
  // left of it, so this run keeps its settings in memory and the file stays as it is.
  m_file.reset();
  m_world->GetLog().Warning("Settings file '" + file.string() + "' is damaged (" + why +
                            ") and cannot be set aside (" + ec.message() +
                            "); left it as it is; settings of this run are not saved.");
}

// Returns nothing on success, else the complaint for the log. m_values is written only once the
// checks have passed, so a refused key stays absent and the getters answer with their fallback.
std::optional<std::string> SettingsStore::ReadEntry(const std::string& key, const json& entry) {
  if (!entry.is_object() || entry.size() != 1) return "'" + key + "' is not {\"int\"|\"float\"|\"string\": value}";
  if (const auto it = entry.find("int"); it != entry.end() && it->is_number_integer()) {
    // Read wide, so a value beyond 32 bits is refused instead of wrapped.
    const bool fits = it->is_number_unsigned() ? it->get<uint64_t>() <= uint64_t{INT32_MAX}
                                               : it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX;
    // 2147483648 stops here; narrowed to int it would turn into -2147483648.
    if (!fits) return "'" + key + "' is " + it->dump() + ", beyond a 32-bit integer";
    m_values[key] = static_cast<int>(it->get<int64_t>());
    return std::nullopt;
  }
  // is_number() also accepts whole numbers, so a hand-written {"float": 2} loads as 2.0f.
  if (const auto it = entry.find("float"); it != entry.end() && it->is_number()) {
    // Checked as a double first, because converting a value outside float range, such as 1e39, is
    // undefined behaviour.
    const double value = it->get<double>();
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max()) {
      return "'" + key + "' is " + it->dump() + ", beyond float range";
    }
    m_values[key] = static_cast<float>(value);
    return std::nullopt;
  }
  if (const auto it = entry.find("string"); it != entry.end() && it->is_string()) {
    m_values[key] = it->get<std::string>();
    return std::nullopt;
  }
  // The dump is cut to 40 bytes so that one large entry cannot flood the log.
  return "'" + key + "' holds " + entry.dump().substr(0, 40) + ", not an int, float or string";
}

// Every path returns success; trouble shows up only in the log and in what the map holds. Opening
// again discards the values of the previous file from memory.
Result<void> SettingsStore::Open(const fs::path& file) {
  m_file = file;
  m_values.clear();
  std::error_code ec;
  // A leftover temporary file is a write that never finished; the real file is still whole.
  RemoveStaleTemporaryFiles(file);
  if (!fs::exists(file, ec)) return {};

  auto text = ReadWholeFile(file, kMaxFileBytes);
  if (!text) {
    SetAside(file, text.Message());
    return {};
  }
  std::vector<std::string> duplicates;
  auto doc = ReadJsonDocument<json>(text.Value(), &duplicates);
  const json* values = nullptr;
  if (doc) {
    // On anything but an object, find() yields end(), so an array or a plain number at the top
    // leaves `values` null and the file is set aside.
    if (const auto it = doc->find("values"); doc->is_object() && it != doc->end() && it->is_object()) values = &*it;
  }
  if (!values) {
    SetAside(file, doc ? std::string("not a settings document") : doc.Message());
    return {};
  }
  // One bad entry costs only itself: the others are read, and the file as it was is copied
  // aside before the next save leaves the bad entries out.
  std::vector<std::string> bad;
  for (const std::string& pointer : duplicates) bad.push_back(pointer + " appears twice (the later one is used)");
  for (const auto& [key, entry] : values->items()) {
    if (auto why = ReadEntry(key, entry)) bad.push_back(*why);
  }
  if (bad.empty()) return {};
  std::string why;
  for (const std::string& b : bad) why += (why.empty() ? "" : "; ") + b;
  // Copied rather than moved: the original stays in place until the next save replaces it with the
  // entries that could be read.
  const fs::path aside = AsidePath(file);
  fs::copy_file(file, aside, ec);
  if (ec) {
    // The good entries are already in the map and remain usable; only saving stops for this run.
    LeaveAlone(file, why, ec);
    return {};
  }
  m_world->GetLog().Warning("Settings file '" + file.string() + "' has entries that cannot be read (" + why +
                            "); kept the others and copied the file to '" + aside.string() + "'.");
  return {};
}

// There is no conversion between types: a key holding the float 2.0 gives the fallback here, just
// as a missing key does. The other getters follow the same rule.
int SettingsStore::GetInt(const std::string& key, int fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = m_values.find(key);
  if (it == m_values.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

void SettingsStore::SetFloat(const std::string& key, float value) {
  // JSON has no infinity: written, it would read back as null and cost the whole file.
  if (!std::isfinite(value)) {
    m_world->GetLog().Error("Setting '" + key + "' not changed: " + std::to_string(value) + " is not a finite number.");
    return;
  }
  Put(key, value);
}

void SettingsStore::Put(const std::string& key, Value value) {
  m_values[key] = std::move(value);
  Save();
}

void SettingsStore::DeleteKey(const std::string& key) {
  // Deleting an absent key changes nothing, so the file is not rewritten.
  if (m_values.erase(key) != 0) Save();
}

void SettingsStore::DeleteAll() {
  m_values.clear();
  Save();
}

// Rebuilds the document from the whole map at each call, so a key missing from the map vanishes
// from the file too.
void SettingsStore::Save() {
  if (!m_file) return;
  json values = json::object();
  for (const auto& [key, value] : m_values) values[key] = EncodeValue(value);
  const json doc{{"version", kFormatVersion}, {"values", values}};
  auto result = WriteFileAtomically(*m_file, doc.dump(2) + "\n", m_writeOptions);
  // A failed save is only logged. The new value stays in memory, and the next change tries to
  // write everything again.
  if (!result) m_world->GetLog().Error("Settings could not be saved: " + result.Message());
}

}  // namespace platform
