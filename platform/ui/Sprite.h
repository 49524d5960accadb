#pragma once
// Sprite: a picture from content/resources, by name ("Sprites/key" is
// content/resources/Sprites/key.png). Immutable and shared: components hold a
// Resource<Sprite> (platform/content), the Resources service caches one per name once the UI's
// loader is registered (RegisterUiContent), and the renderer reads the file behind Path() when
// it needs the pixels. Loading reads only the picture's header.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace platform::ui {

class Sprite {
 public:
  /// Read the size from the header of `file`, a PNG; any other file is refused.
  static Result<std::shared_ptr<const Sprite>> ReadFile(std::string name, const std::filesystem::path& file);
  /// Longest side of a picture the game reads, in pixels (a 16384 x 16384 picture is a GB).
  static constexpr uint32_t kMaxSidePixels = 8192;
  /// The width and height in a PNG file's first bytes (its signature and header chunk), or
  /// why they are not a PNG the game reads. Checked before any decoder sees the file.
  static Result<std::pair<int, int>> ReadPngSize(std::string_view head);
  /// A sprite with no file behind it (generated pictures, tests).
  static std::shared_ptr<const Sprite> Make(std::string name, int widthPixels, int heightPixels);

  Sprite(std::string name, std::filesystem::path path, int width, int height)
      : m_name(std::move(name)), m_path(std::move(path)), m_width(width), m_height(height) {}

  const std::string& Name() const { return m_name; }
  /// The picture file; empty for a made sprite.
  const std::filesystem::path& Path() const { return m_path; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  /// Pixel size: the size an image takes with SetNativeSize.
  Vec2 Size() const { return {static_cast<float>(m_width), static_cast<float>(m_height)}; }

 private:
  std::string m_name;
  std::filesystem::path m_path;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace platform::ui
