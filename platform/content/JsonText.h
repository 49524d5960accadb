#pragma once
// Parsing JSON text without exceptions: the document, or the parser's message ("syntax error
// while parsing object key - ... at line 3, column 5"). Comments are allowed, as authors write
// them in content files.
//
// Every file the game reads (content, assets, settings, play scripts, the key map) comes
// through here, so the same guards hold for all of them:
// - nesting deeper than kMaxJsonDepth is refused, so the recursive readers above never run
//   out of stack on a hostile file;
// - a key that appears twice in one object is never dropped in silence: it is refused, or
//   reported by JSON pointer when the caller asks for the list;
// - a number beyond the range of a double is a parse error, not a thrown exception;
// - objects are built by appending, so an object with many keys costs no search per key.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"

namespace platform {

/// How deep lists and objects may nest in a file the game reads. The deepest shipped file
/// nests about a dozen levels; a scene with a hundred levels of children still fits.
inline constexpr size_t kMaxJsonDepth = 256;

/// `key` escaped for a JSON pointer ('~' -> "~0", '/' -> "~1").
std::string EscapePointerToken(std::string_view key);

namespace detail {

inline std::string EscapeJsonPointerToken(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// A document builder for the library's event parser. It keeps the parse error's text instead
// of throwing it, bounds the nesting, and notes keys that appear twice in one object.
template <class J>
class DomBuilder {
 public:
  using number_integer_t = typename J::number_integer_t;
  using number_unsigned_t = typename J::number_unsigned_t;
  using number_float_t = typename J::number_float_t;
  using string_t = typename J::string_t;
  using binary_t = typename J::binary_t;

  explicit DomBuilder(J& root) : m_root(root) {}

  bool null() { return Put(J(nullptr)) != nullptr; }
  bool boolean(bool value) { return Put(J(value)) != nullptr; }
  bool number_integer(number_integer_t value) { return Put(J(value)) != nullptr; }
  bool number_unsigned(number_unsigned_t value) { return Put(J(value)) != nullptr; }
  bool number_float(number_float_t value, const string_t&) { return Put(J(value)) != nullptr; }
  bool string(string_t& value) { return Put(J(std::move(value))) != nullptr; }
  bool binary(binary_t& value) { return Put(J::binary(std::move(value))) != nullptr; }

  bool start_object(std::size_t) { return Open(J::object()); }
  bool start_array(std::size_t) { return Open(J::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(string_t& name) {
    Frame& frame = m_stack.back();
    m_keyRepeated = !frame.keys.insert(name).second;
    if (m_keyRepeated) duplicates.push_back(PointerOfTop() + "/" + EscapeJsonPointerToken(name));
    m_key = std::move(name);
    return true;
  }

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
  /// JSON pointers of keys that appeared again in the same object (the later value is kept).
  std::vector<std::string> duplicates;

 private:
  struct Frame {
    J* value;
    std::string token;  // this container's key or index in its parent
    std::unordered_set<string_t> keys;
  };

  std::string PointerOfTop() const {
    std::string pointer;
    for (size_t i = 1; i < m_stack.size(); ++i) pointer += "/" + m_stack[i].token;
    return pointer;
  }

  bool Open(J container) {
    if (m_stack.size() >= kMaxJsonDepth) {
      error = "lists and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    std::string token;
    if (!m_stack.empty()) {
      const J& parent = *m_stack.back().value;
      token = parent.is_array() ? std::to_string(parent.size()) : EscapeJsonPointerToken(m_key);
    }
    J* placed = Put(std::move(container));
    m_stack.push_back({placed, std::move(token), {}});
    return true;
  }

  bool Close() {
    m_stack.pop_back();
    return true;
  }

  J* Put(J value) {
    if (m_stack.empty()) {
      m_root = std::move(value);
      return &m_root;
    }
    J& parent = *m_stack.back().value;
    if (parent.is_array()) {
      auto* list = parent.template get_ptr<typename J::array_t*>();
      list->push_back(std::move(value));
      return &list->back();
    }
    auto* object = parent.template get_ptr<typename J::object_t*>();
    // A repeated key replaces the earlier value, as the library does (and is reported above).
    if (m_keyRepeated) {
      auto found = object->find(m_key);
      found->second = std::move(value);
      return &found->second;
    }
    if constexpr (requires { object->emplace_back(std::move(m_key), std::move(value)); }) {
      // The insertion-ordered map searches its whole list on every insert; the key is known
      // to be new here, so append it.
      object->emplace_back(std::move(m_key), std::move(value));
      return &object->back().second;
    } else {
      return &object->emplace(std::move(m_key), std::move(value)).first->second;
    }
  }

  J& m_root;
  std::vector<Frame> m_stack;
  string_t m_key;
  bool m_keyRepeated = false;
};

}  // namespace detail

/// Parse `text` as JSON (nlohmann::json or nlohmann::ordered_json); the error message starts
/// with "malformed JSON: ". A key that appears twice in one object is an error unless
/// `duplicateKeys` is given: then the JSON pointer of each repeat is added there, the later
/// value is kept, and the caller reports them.
template <class J>
Result<J> ReadJsonDocument(const std::string& text, std::vector<std::string>* duplicateKeys = nullptr) {
  J root;
  detail::DomBuilder<J> builder(root);
  const bool ok = J::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, /*strict*/ true,
                               /*ignore_comments*/ true);
  if (!ok) {
    return MakeError("malformed JSON: " + (builder.error.empty() ? std::string("unreadable") : builder.error));
  }
  if (duplicateKeys) {
    duplicateKeys->insert(duplicateKeys->end(), builder.duplicates.begin(), builder.duplicates.end());
  } else if (!builder.duplicates.empty()) {
    return MakeError("malformed JSON: the key at " + builder.duplicates.front() +
                     " appears twice in its object (the later value would hide the earlier)");
  }
  return root;
}

}  // namespace platform
