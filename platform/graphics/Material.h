#pragma once
// Material: how a mesh renderer's surface looks: a colour, an optional main texture (a picture
// from content/resources by name, multiplied by the colour) and whether the surface is see-
// through. A plain value: renderers hold their own copy, so changing one renderer's material
// never changes another's.

#include <string>
#include <utility>

#include "platform/core/Math.h"

namespace platform {

struct Material {
  /// Tint; multiplied with the texture. Its alpha is the surface's opacity when transparent.
  Color color{};
  /// Picture resource name ("Textures/wood" is resources/Textures/wood.png); empty for none.
  std::string mainTexture;
  /// Drawn blended, after every opaque surface, farthest first; the depth buffer is not written.
  bool transparent = false;

  /// Opacity the renderer uses: the colour's alpha when transparent, else fully opaque.
  float Alpha() const { return transparent ? color.a : 1.0f; }

  /// Take every property of `source` except the main texture, which stays this material's own
  /// (switching an object between see-through and opaque keeps what is painted on it).
  void CopyPropertiesFrom(const Material& source) {
    std::string texture = std::move(mainTexture);
    *this = source;
    mainTexture = std::move(texture);
  }

  bool operator==(const Material&) const = default;
};

}  // namespace platform
