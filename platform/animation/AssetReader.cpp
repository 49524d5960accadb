/*
 * Parses JSON text and checks its values against the types a loader asks for, gathering problems
 * instead of stopping at the first. Field readers look the key up through Expect, test the JSON
 * type, and write the output only when the test passes. Problems meet in Fail, which adds the
 * source name and JSON pointer to each line, and Failure joins those lines into one Error. The
 * static parsing functions come first and return their own error, so a document that cannot be
 * parsed never reaches the collected list.
 */
#include "platform/animation/AssetReader.h"

#include "platform/content/JsonText.h"

#include <fstream>
#include <sstream>

#include "platform/content/JsonText.h"

namespace platform {

// The whole file is read into memory as raw bytes, and its path becomes the source name in parse
// errors.
Result<AssetReader::Json> AssetReader::ParseFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return MakeError(file.generic_string() + ": cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseText(text.str(), file.generic_string());
}

Result<AssetReader::Json> AssetReader::ParseText(std::string_view text, const std::string& source) {
  auto document = ReadJsonDocument<Json>(std::string(text));
  if (!document) return MakeError(source + ": " + document.Message());
  return std::move(document.Value());
}

// Builds one line from source, pointer and message, such as "a.json: /layers/0: expected an
// object, got null".
void AssetReader::Fail(std::string_view pointer, std::string_view message) {
  std::string line = m_source;
  line += ": ";
  line += pointer.empty() ? std::string_view("(top level)") : pointer;
  line += ": ";
  line += message;
  m_errors.push_back(std::move(line));
}

// Lines are separated, not ended, by a newline. With nothing recorded the text is empty, so check
// Ok() first.
Error AssetReader::Failure() const {
  std::string text;
  for (const std::string& e : m_errors) {
    if (!text.empty()) text += '\n';
    text += e;
  }
  return Error{std::move(text)};
}

// Only a node that is not an object gives false. Unknown keys are recorded but still give true, so
// the caller goes on reading the known fields and finds their problems in the same run.
bool AssetReader::CheckObject(const Json& node, std::string_view pointer,
                              const std::vector<std::string_view>& allowed) {
  if (!node.is_object()) {
    WrongType(pointer, "an object", node);
    return false;
  }
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool known = false;
    for (std::string_view key : allowed) known = known || key == it.key();
    if (!known) {
      std::string list;
      for (std::string_view key : allowed) {
        if (!list.empty()) list += ", ";
        list += key;
      }
      // The pointer includes the unknown key itself, and the message lists the accepted ones to
      // make a misspelling easy to spot.
      Fail(Child(pointer, it.key()), "unknown field '" + it.key() + "' (expected one of: " + list + ")");
    }
  }
  return true;
}

// Gives nullptr for a node that is not an object as well as for a missing key, so readers can be
// called on a node of any type.
const AssetReader::Json* AssetReader::Field(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A key holding null counts as present: it is returned, and the caller's type check then reports
// "got null" rather than a missing field.
const AssetReader::Json* AssetReader::Expect(const Json& object, std::string_view pointer,
                                             std::string_view key, bool required) {
  const Json* field = Field(object, key);
  if (!field && required) Fail(Child(pointer, key), "missing required field '" + std::string(key) + "'");
  return field;
}

void AssetReader::WrongType(std::string_view pointer, const char* expected, const Json& got) {
  Fail(pointer, std::string("expected ") + expected + ", got " + Describe(got));
}

// The result tells whether out was written, not whether the asset is valid: a missing optional
// field gives false without recording anything.
bool AssetReader::Read(const Json& object, std::string_view pointer, std::string_view key,
                       std::string& out, bool required) {
  const Json* field = Expect(object, pointer, key, required);
  if (!field) return false;
  if (!field->is_string()) {
    WrongType(Child(pointer, key), "a string", *field);
    return false;
  }
  out = field->get<std::string>();
  return true;
}

// Whole numbers are accepted too, so 1 and 1.0 both read as a float.
bool AssetReader::Read(const Json& object, std::string_view pointer, std::string_view key, float& out,
                       bool required) {
  const Json* field = Expect(object, pointer, key, required);
  if (!field) return false;
  if (!field->is_number()) {
    WrongType(Child(pointer, key), "a number", *field);
    return false;
  }
  out = field->get<float>();
  return true;
}

// Stricter than the float reader: 3.0 is stored as a floating-point number and is refused with
// "expected an integer, got a number".
bool AssetReader::Read(const Json& object, std::string_view pointer, std::string_view key, int& out,
                       bool required) {
  const Json* field = Expect(object, pointer, key, required);
  if (!field) return false;
  if (!field->is_number_integer()) {
    WrongType(Child(pointer, key), "an integer", *field);
    return false;
  }
  out = field->get<int>();
  return true;
}

bool AssetReader::Read(const Json& object, std::string_view pointer, std::string_view key, bool& out,
                       bool required) {
  const Json* field = Expect(object, pointer, key, required);
  if (!field) return false;
  if (!field->is_boolean()) {
    WrongType(Child(pointer, key), "true or false", *field);
    return false;
  }
  out = field->get<bool>();
  return true;
}

// Expect handles only absence here; the shape of the array is checked and reported by ReadVec3.
bool AssetReader::Read(const Json& object, std::string_view pointer, std::string_view key, Vec3& out,
                       bool required) {
  const Json* field = Expect(object, pointer, key, required);
  if (!field) return false;
  return ReadVec3(*field, Child(pointer, key), out);
}

// The size is tested before the elements are indexed, and all three are checked before out is
// assigned, so a bad third number never leaves a half-written vector.
bool AssetReader::ReadVec3(const Json& node, std::string_view pointer, Vec3& out) {
  if (!node.is_array() || node.size() != 3 || !node[0].is_number() || !node[1].is_number() ||
      !node[2].is_number()) {
    WrongType(pointer, "an array of three numbers [x, y, z]", node);
    return false;
  }
  out = Vec3(node[0].get<float>(), node[1].get<float>(), node[2].get<float>());
  return true;
}

// An empty array is still returned as a valid pointer; nullptr means missing or of another type.
const AssetReader::Json* AssetReader::Array(const Json& object, std::string_view pointer,
                                            std::string_view key, bool required) {
  const Json* field = Expect(object, pointer, key, required);
  if (!field) return nullptr;
  if (!field->is_array()) {
    WrongType(Child(pointer, key), "an array", *field);
    return nullptr;
  }
  return field;
}

// The key is escaped first, so that one containing a slash stays a single step of the pointer.
std::string AssetReader::Child(std::string_view pointer, std::string_view key) {
  std::string out(pointer);
  out += '/';
  out += EscapePointerToken(key);
  return out;
}

// Indices are plain digits and need no escaping: "/layers" with 2 gives "/layers/2".
std::string AssetReader::Child(std::string_view pointer, size_t index) {
  return std::string(pointer) + "/" + std::to_string(index);
}

const char* AssetReader::Describe(const Json& node) {
  switch (node.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "an unsupported value";
  }
}

}  // namespace platform
