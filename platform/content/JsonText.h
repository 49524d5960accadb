#pragma once
// Parsing JSON text without exceptions: the document, or the parser's message ("syntax error
// while parsing object key - ... at line 3, column 5"). Comments are allowed, as authors write
// them in content files.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace platform {

namespace detail {
// The library's DOM builder, keeping the parse error's text instead of throwing it.
template <class J>
class DomBuilder : public nlohmann::detail::json_sax_dom_parser<J> {
 public:
  explicit DomBuilder(J& root) : nlohmann::detail::json_sax_dom_parser<J>(root, /*allow_exceptions*/ false) {}
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& ex) {
    error = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    if (auto close = error.find("] "); error.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
      error = error.substr(close + 2);
    }
    return false;
  }
  std::string error;
};
}  // namespace detail

/// Parse `text` as JSON (nlohmann::json or nlohmann::ordered_json); the error message starts
/// with "malformed JSON: ".
template <class J>
Result<J> ReadJsonDocument(const std::string& text) {
  J root;
  detail::DomBuilder<J> builder(root);
  const bool ok = J::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, /*strict*/ true,
                               /*ignore_comments*/ true);
  if (!ok || root.is_discarded()) {
    return MakeError("malformed JSON: " + (builder.error.empty() ? std::string("unreadable") : builder.error));
  }
  return root;
}

/// `key` escaped for a JSON pointer ('~' -> "~0", '/' -> "~1").
std::string EscapePointerToken(std::string_view key);

}  // namespace platform
