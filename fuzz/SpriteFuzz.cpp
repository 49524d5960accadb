// Fuzzes the sprite reader's header check: any bytes are a sane PNG size or a message.

#include "fuzz/Harness.h"

#include "platform/ui/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto png = platform::ui::Sprite::ReadPngSize(fuzz::Text(data, size));
  if (png) {
    const auto [width, height] = *png;
    const int most = static_cast<int>(platform::ui::Sprite::kMaxSidePixels);
    if (width < 1 || height < 1 || width > most || height > most) fuzz::Broken();
  }
  return 0;
}
