#pragma once
// Where the game's default font is found: a Japanese (CJK) font of the system. The renderer's
// setting names a file; when it is empty these candidates are tried in order and the first
// that opens and has kana glyphs is used.

#include <filesystem>
#include <vector>

namespace platform::render {

/// fontconfig's answer for the IPA Gothic family (`fc-match`), then the standard install
/// locations of the Debian CJK font packages. Only files that exist are listed.
std::vector<std::filesystem::path> DefaultFontCandidates();

}  // namespace platform::render
