/*
 * Turns key map JSON into a KeyMap. A file is read whole into a string, parsed into a JSON
 * document, and then walked by a KeyMapReader from the top object through buttons and axes down to
 * single control names. The walk stops at the first problem and hands its message up unchanged, so
 * a caller gets either a complete map or one error, not a half-filled map.
 */
#include "platform/input/KeyMap.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content/JsonText.h"

namespace platform {

namespace {

using Json = nlohmann::json;


// Walks the document, remembering the JSON pointer of where it is for the error message.
class KeyMapReader {
 public:
  explicit KeyMapReader(std::string fileName) : m_file(std::move(fileName)) {}

  // Neither entry is required: {} gives an empty map. The JSON object iterates in sorted key
  // order, so "axes" is read before "buttons" whatever the file's order, and a document with
  // mistakes in both reports the one in axes. The map is moved out at the end, so a reader serves
  // one document.
  Result<KeyMap> Read(const Json& doc) {
    if (!doc.is_object()) return Fail("", "expected an object with \"buttons\" and \"axes\"");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      // Escaped because a name may itself hold a "/", which would read as one more level of the
      // pointer.
      const std::string at = "/" + EscapePointerToken(it.key());
      if (it.key() == "buttons") {
        if (auto r = ReadButtons(it.value(), at); !r) return MakeError(r.Message());
      } else if (it.key() == "axes") {
        if (auto r = ReadAxes(it.value(), at); !r) return MakeError(r.Message());
      } else {
        return Fail(at, "unknown entry '" + it.key() + "' (expected \"buttons\" or \"axes\")");
      }
    }
    return std::move(m_map);
  }

 private:
  Error Fail(const std::string& pointer, const std::string& what) const {
    return MakeError(m_file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
  }

  Result<void> ReadButtons(const Json& json, const std::string& at) {
    if (!json.is_object()) return Fail(at, "expected an object of button name to list of controls");
    for (auto it = json.begin(); it != json.end(); ++it) {
      const std::string here = at + "/" + EscapePointerToken(it.key());
      auto controls = ReadControls(it.value(), here);
      if (!controls) return controls.GetError();
      m_map.buttons[it.key()] = std::move(controls.Value());
    }
    return {};
  }

  Result<void> ReadAxes(const Json& json, const std::string& at) {
    if (!json.is_object()) return Fail(at, "expected an object of axis name to axis binding");
    for (auto it = json.begin(); it != json.end(); ++it) {
      const std::string here = at + "/" + EscapePointerToken(it.key());
      auto axis = ReadAxis(it.value(), here);
      if (!axis) return axis.GetError();
      m_map.axes[it.key()] = std::move(axis.Value());
    }
    return {};
  }

  // Each entry is optional and keeps its AxisBinding default when absent, so {"mouse": "x"} has
  // sensitivity 1 and no keys. Keys and a mouse source may stand together in one axis.
  Result<AxisBinding> ReadAxis(const Json& json, const std::string& at) {
    if (!json.is_object()) {
      return Fail(at, "expected an object with \"negative\"/\"positive\" keys or a \"mouse\" source");
    }
    AxisBinding axis;
    for (auto it = json.begin(); it != json.end(); ++it) {
      const std::string here = at + "/" + EscapePointerToken(it.key());
      if (it.key() == "negative" || it.key() == "positive") {
        auto controls = ReadControls(it.value(), here);
        if (!controls) return controls.GetError();
        (it.key() == "negative" ? axis.negative : axis.positive) = std::move(controls.Value());
      } else if (it.key() == "mouse") {
        const Json& v = it.value();
        // A value that is not a string, such as 3, compares unequal to all three names and ends in
        // the error, so no type check is needed first.
        if (v == "x") {
          axis.mouse = MouseAxis::X;
        } else if (v == "y") {
          axis.mouse = MouseAxis::Y;
        } else if (v == "scroll") {
          axis.mouse = MouseAxis::Scroll;
        } else {
          return Fail(here, "expected \"x\", \"y\" or \"scroll\", got " + v.dump());
        }
      } else if (it.key() == "sensitivity") {
        // Checked first because get throws on a value of the wrong type; an integer such as 2
        // passes and becomes 2.0.
        if (!it.value().is_number()) return Fail(here, "expected a number, got " + it.value().dump());
        axis.sensitivity = it.value().get<float>();
      } else {
        return Fail(here, "unknown entry '" + it.key() +
                              "' (expected \"negative\", \"positive\", \"mouse\" or \"sensitivity\")");
      }
    }
    return axis;
  }

  // List order and repeats are kept, and an empty list is valid: the name is then bound to
  // nothing.
  Result<std::vector<InputControl>> ReadControls(const Json& json, const std::string& at) {
    if (!json.is_array()) return Fail(at, "expected a list of key or mouse button names, got " + json.dump());
    std::vector<InputControl> out;
    for (size_t i = 0; i < json.size(); ++i) {
      const std::string here = at + "/" + std::to_string(i);
      const Json& item = json[i];
      if (!item.is_string()) return Fail(here, "expected a key name, got " + item.dump());
      const auto name = item.get<std::string>();
      // The key and mouse name tables share no entry, so trying keys first does not change the
      // result.
      if (auto key = KeyFromName(name)) {
        out.emplace_back(*key);
      } else if (auto button = MouseButtonFromName(name)) {
        out.emplace_back(*button);
      } else {
        return Fail(here, "unknown key '" + name +
                              "' (expected a key name such as \"Space\", \"LeftShift\" or \"Digit1\", "
                              "or \"MouseLeft\", \"MouseRight\", \"MouseMiddle\")");
      }
    }
    return out;
  }

  std::string m_file;
  KeyMap m_map;
};

}  // namespace

Result<KeyMap> ParseKeyMap(const std::string& text, const std::string& fileName) {
  auto root = ReadJsonDocument<Json>(text);
  if (!root) return MakeError(fileName + ": " + root.Message());
  return KeyMapReader(fileName).Read(*root);
}

Result<KeyMap> ReadKeyMapFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError(file.string() + ": cannot open the key map file");
  std::ostringstream text;
  // An empty file puts nothing in the stream, so ParseKeyMap then gets an empty string.
  text << in.rdbuf();
  return ParseKeyMap(text.str(), file.string());
}

}  // namespace platform
