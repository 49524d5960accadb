/*
 * Keeps the state of one content read and builds the texts its problem messages use. Readers
 * descend with Enter, which lengthens one shared pointer string, and Fail records a problem at
 * wherever that string then points; the returned Child cuts it back when destroyed, so nested
 * Children must end in reverse order. References are only collected and numbered here, while
 * resource requests go straight to the Resources service. The content_detail helpers touch no
 * context, so reporting a bad number or color is left to their callers.
 */
#include "platform/content/ParseContext.h"

#include <algorithm>
#include <cstdio>

#include "platform/content/BuiltinCodecs.h"
#include "platform/content/Resources.h"

namespace platform {

std::string ContentProblem::ToString() const {
  return pointer.empty() ? file + ": " + message : file + ":" + pointer + ": " + message;
}

std::string JoinProblems(const std::vector<ContentProblem>& problems) {
  std::string out;
  for (const ContentProblem& p : problems) {
    if (!out.empty()) out += '\n';
    out += p.ToString();
  }
  return out;
}

std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "the number " + value.dump();
    case Json::value_t::string: {
      std::string text = value.dump();
      // dump() adds the quotes, so cutting a long text loses the closing one and it is put back:
      // 50 bytes become 37 plus four, 41 in all.
      if (text.size() > 40) text = text.substr(0, 37) + "...\"";
      return "the string " + text;
    }
    case Json::value_t::array: return "a list of " + std::to_string(value.size());
    case Json::value_t::object: return "an object";
    default: return "an unreadable value";
  }
}

std::string EscapePointerToken(std::string_view key) { return detail::EscapeJsonPointerToken(key); }

namespace {

// Levenshtein distance, ignoring case, in a single row: after pass i, row[j] is the distance
// between the first i characters of a and the first j of b. "Flag" to "flags" gives 1.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // Saved before the overwrite, because the next column needs the previous row's value as its
      // diagonal.
      const size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string SuggestName(std::string_view name, const std::vector<std::string_view>& candidates) {
  std::string_view best;
  // One more than the largest distance accepted: a 5-letter name allows 2 edits, a 12-letter one
  // 4. The strict comparison below keeps the earliest of equally close candidates.
  size_t bestDistance = std::max<size_t>(2, name.size() / 3) + 1;
  for (std::string_view c : candidates) {
    const size_t d = EditDistance(name, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best.empty() ? std::string() : " (did you mean \"" + std::string(best) + "\"?)";
}

ParseContext::ParseContext(std::string file, Resources* resources)
    : m_file(std::move(file)), m_resources(resources) {}

void ParseContext::Fail(std::string message) { FailAt(m_pointer, std::move(message)); }

void ParseContext::FailAt(std::string pointer, std::string message) {
  m_problems.push_back({m_file, std::move(pointer), std::move(message)});
}

ParseContext::Child ParseContext::Enter(std::string_view key) {
  const size_t length = m_pointer.size();
  m_pointer += '/';
  m_pointer += EscapePointerToken(key);
  return Child(*this, length);
}

ParseContext::Child ParseContext::Enter(size_t index) {
  const size_t length = m_pointer.size();
  m_pointer += '/';
  m_pointer += std::to_string(index);
  return Child(*this, length);
}

Result<std::shared_ptr<const void>> ParseContext::LoadResource(std::type_index type, const std::string& name) {
  // This error is returned, not recorded; the caller has to pass it to Fail, as ResourceCodec
  // does.
  if (!m_resources) return MakeError("resources cannot be loaded here");
  return m_resources->LoadErased(type, name);
}

// The index stays valid because entries are only appended; the reference codecs keep it to find
// their slot in BuildContext::referenceSlots at build time.
int32_t ParseContext::AddReference(PendingReference reference) {
  m_references.push_back(std::move(reference));
  return static_cast<int32_t>(m_references.size() - 1);
}

// ---------------------------------------------------------------------------------------------
// Helpers of the built-in codecs

namespace content_detail {

namespace {
std::string FormatNumber(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}
}  // namespace

std::string DescribeNumberRules(const char* noun, const FieldRules& rules) {
  std::string text = noun;
  if (rules.min && rules.max) {
    text.append(" ").append(FormatNumber(*rules.min)).append("..").append(FormatNumber(*rules.max));
  } else if (rules.min) {
    text.append(" of at least ").append(FormatNumber(*rules.min));
  } else if (rules.max) {
    text.append(" of at most ").append(FormatNumber(*rules.max));
  }
  return text;
}

// Both limits are inclusive and an unset one does not restrict; NaN fails as soon as either is
// set.
bool NumberFits(double value, const FieldRules& rules) {
  return (!rules.min || value >= *rules.min) && (!rules.max || value <= *rules.max);
}

std::optional<Color> ReadColor(const Json& json) {
  if (json.is_array() && (json.size() == 3 || json.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < json.size(); ++i) {
      if (!json[i].is_number()) return std::nullopt;
      c[i] = json[i].get<float>();
    }
    return Color{c[0], c[1], c[2], c[3]};
  }
  if (json.is_string()) {
    const std::string& s = json.get_ref<const std::string&>();
    // Counting '#', these are the lengths of six or eight hex digits, which also keeps the
    // pairwise reads below in bounds.
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 1; i < s.size(); i += 2) {
      int value = 0;
      for (size_t k = i; k < i + 2; ++k) {
        const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(s[k])));
        int digit = -1;
        if (h >= '0' && h <= '9') digit = h - '0';
        if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
        if (digit < 0) return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, stored below as 128 / 255, about 0.502.
        value = value * 16 + digit;
      }
      c[(i - 1) / 2] = static_cast<float>(value) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
  }
  return std::nullopt;
}

Json ShowFloats(const float* values, int count) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) list.push_back(values[i]);
  return list;
}

}  // namespace content_detail

}  // namespace platform
