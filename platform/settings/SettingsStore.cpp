#include "platform/settings/SettingsStore.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/World.h"

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr int kFormatVersion = 1;

// One entry of the file: {"int": 3} | {"float": 0.5} | {"string": "x"}.
json EncodeValue(const std::variant<int, float, std::string>& v) {
  if (const int* i = std::get_if<int>(&v)) return json{{"int", *i}};
  if (const float* f = std::get_if<float>(&v)) return json{{"float", *f}};
  return json{{"string", std::get<std::string>(v)}};
}
}  // namespace

fs::path SettingsStore::DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "hakoniwa";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "hakoniwa";
  }
  return fs::path("hakoniwa-data");
}

Result<void> SettingsStore::SetAside(const fs::path& file, const std::string& why) {
  fs::path aside = file;
  aside += ".damaged";
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) {
    aside = file;
    aside += ".damaged." + std::to_string(n);
  }
  fs::rename(file, aside, ec);
  if (ec) return MakeError("settings file '" + file.string() + "' is damaged (" + why +
                           ") and cannot be moved aside: " + ec.message());
  m_world->GetLog().Warning("Settings file '" + file.string() + "' is damaged (" + why +
                            "); moved it to '" + aside.string() + "' and started with defaults.");
  return {};
}

Result<void> SettingsStore::Open(const fs::path& file) {
  m_file = file;
  m_values.clear();
  std::error_code ec;
  // A leftover temporary file is a write that never finished; the real file is still whole.
  fs::remove(TemporaryPathFor(file), ec);
  if (!fs::exists(file, ec)) return {};

  auto text = ReadWholeFile(file);
  if (!text) return SetAside(file, text.Message());
  const json doc = json::parse(text.Value(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
    return SetAside(file, "not a settings document");
  }
  for (const auto& [key, entry] : doc["values"].items()) {
    if (!entry.is_object() || entry.size() != 1) return SetAside(file, "bad entry '" + key + "'");
    if (entry.contains("int") && entry["int"].is_number_integer()) {
      m_values[key] = entry["int"].get<int>();
    } else if (entry.contains("float") && entry["float"].is_number()) {
      m_values[key] = entry["float"].get<float>();
    } else if (entry.contains("string") && entry["string"].is_string()) {
      m_values[key] = entry["string"].get<std::string>();
    } else {
      m_values.clear();
      return SetAside(file, "bad entry '" + key + "'");
    }
  }
  return {};
}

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

void SettingsStore::Put(const std::string& key, Value value) {
  m_values[key] = std::move(value);
  Save();
}

void SettingsStore::DeleteKey(const std::string& key) {
  if (m_values.erase(key) != 0) Save();
}

void SettingsStore::DeleteAll() {
  m_values.clear();
  Save();
}

void SettingsStore::Save() {
  if (!m_file) return;
  json values = json::object();
  for (const auto& [key, value] : m_values) values[key] = EncodeValue(value);
  const json doc{{"version", kFormatVersion}, {"values", values}};
  auto result = WriteFileAtomically(*m_file, doc.dump(2) + "\n", m_writeOptions);
  if (!result) m_world->GetLog().Error("Settings could not be saved: " + result.Message());
}

}  // namespace platform
