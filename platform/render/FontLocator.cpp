/*
 * Builds an ordered list of font files, fontconfig's answer first and fixed paths after it,
 * dropping what is not a regular file or is already listed.
 */
#include "platform/render/FontLocator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace platform::render {

namespace {

// The system's standard CJK font locations (fonts-ipafont-gothic, fonts-noto-cjk).
constexpr std::array<const char*, 4> kKnownLocations = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJKjp-Regular.otf",
};

// Runs fc-match through a shell and reads its output to the end in pieces of up to 511 characters.
// A failed start or a missing command gives an empty string, which DefaultFontCandidates skips.
std::string AskFontconfig() {
  struct Closer {
    // A stream from popen must be closed with pclose, which also waits for the child.
    void operator()(FILE* f) const { pclose(f); }
  };
  std::unique_ptr<FILE, Closer> pipe(popen("fc-match -f '%{file}' 'IPAGothic' 2>/dev/null", "r"));
  if (!pipe) return {};
  std::string out;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) out += buffer.data();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace

std::vector<std::filesystem::path> DefaultFontCandidates() {
  std::vector<std::filesystem::path> out;
  auto add = [&](const std::filesystem::path& p) {
    std::error_code ec;
    // With an error_code, a path that can't be examined counts as absent instead of throwing.
    if (p.empty() || !std::filesystem::is_regular_file(p, ec)) return;
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  add(AskFontconfig());
  for (const char* location : kKnownLocations) add(location);
  return out;
}

}  // namespace platform::render
