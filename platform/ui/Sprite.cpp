#include "platform/ui/Sprite.h"

// The one stb_image implementation of the program: the renderer decodes pixels through these
// same functions and must not define STB_IMAGE_IMPLEMENTATION again.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdio>

namespace platform::ui {

Result<std::shared_ptr<const Sprite>> Sprite::ReadFile(std::string name, const std::filesystem::path& file) {
  std::FILE* handle = std::fopen(file.string().c_str(), "rb");
  if (!handle) return MakeError("sprite '" + name + "': no file " + file.string());
  int width = 0;
  int height = 0;
  int channels = 0;
  const int ok = stbi_info_from_file(handle, &width, &height, &channels);
  std::fclose(handle);
  if (!ok) {
    return MakeError("sprite '" + name + "': " + file.string() + " is not a readable picture (" +
                     stbi_failure_reason() + ")");
  }
  return std::shared_ptr<const Sprite>(std::make_shared<Sprite>(std::move(name), file, width, height));
}

std::shared_ptr<const Sprite> Sprite::Make(std::string name, int widthPixels, int heightPixels) {
  return std::make_shared<Sprite>(std::move(name), std::filesystem::path(), widthPixels, heightPixels);
}

}  // namespace platform::ui
