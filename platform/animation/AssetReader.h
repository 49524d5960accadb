#pragma once
// AssetReader: reads the animation module's JSON assets (controllers, clip lists) and collects
// every problem with the file name, the JSON pointer of the offending value and what was
// expected, so that one run of the loader lists all mistakes of a file at once.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace platform {

class AssetReader {
 public:
  using Json = nlohmann::json;

  /// `source` names the asset in messages (a file path relative to content, or a label).
  explicit AssetReader(std::string source) : m_source(std::move(source)) {}

  /// Parse a whole file or text. Malformed JSON is an error naming the file and the byte.
  static Result<Json> ParseFile(const std::filesystem::path& file);
  static Result<Json> ParseText(std::string_view text, const std::string& source);

  const std::string& Source() const { return m_source; }
  /// Record a problem at `pointer` ("" is the top level).
  void Fail(std::string_view pointer, std::string_view message);
  bool Ok() const { return m_errors.empty(); }
  const std::vector<std::string>& Errors() const { return m_errors; }
  /// Every problem recorded, one per line.
  Error Failure() const;

  /// True when `node` is an object; reports each key not in `allowed`.
  bool CheckObject(const Json& node, std::string_view pointer, const std::vector<std::string_view>& allowed);

  /// Field readers: a missing field leaves `out` as it is and returns false (reporting it when
  /// `required`); a field of the wrong type is reported and leaves `out` unchanged.
  bool Read(const Json& object, std::string_view pointer, std::string_view key, std::string& out,
            bool required = false);
  bool Read(const Json& object, std::string_view pointer, std::string_view key, float& out,
            bool required = false);
  bool Read(const Json& object, std::string_view pointer, std::string_view key, int& out,
            bool required = false);
  bool Read(const Json& object, std::string_view pointer, std::string_view key, bool& out,
            bool required = false);
  /// An array of three numbers.
  bool Read(const Json& object, std::string_view pointer, std::string_view key, Vec3& out,
            bool required = false);
  bool ReadVec3(const Json& node, std::string_view pointer, Vec3& out);
  /// The array under `key`, or nullptr when missing (reported when `required`) or not an array.
  const Json* Array(const Json& object, std::string_view pointer, std::string_view key,
                    bool required = false);
  /// The value under `key`, or nullptr.
  static const Json* Field(const Json& object, std::string_view key);

  static std::string Child(std::string_view pointer, std::string_view key);
  static std::string Child(std::string_view pointer, size_t index);
  /// "a string", "a number", ... for messages.
  static const char* Describe(const Json& node);

 private:
  const Json* Expect(const Json& object, std::string_view pointer, std::string_view key, bool required);
  void WrongType(std::string_view pointer, const char* expected, const Json& got);

  std::string m_source;
  std::vector<std::string> m_errors;
};

}  // namespace platform
