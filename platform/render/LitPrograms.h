#pragma once
// LitPrograms: the mesh shader (Shaders.h) compiled for each mix of lights and surface a
// frame draws: how many directional and point lights, whether the surface has a picture and
// whether its faces are flat.
// A variant is built the first time it is asked for and kept; a scene uses a handful (its
// lights change rarely), so only a light switched on or off costs a compile, once. Internal
// to the renderer; needs a current context.

#include <compare>
#include <map>
#include <string>

#include "platform/core/Result.h"
#include "platform/render/GlResources.h"

namespace platform::render {

class LitPrograms {
 public:
  static constexpr int kMaxLights = 8;

  struct Variant {
    int directional = 0;
    int point = 0;
    bool textured = false;
    /// Every triangle of the mesh has one normal at its three corners (Shaders.h).
    bool flatFaces = false;
    auto operator<=>(const Variant&) const = default;
  };

  /// The program for `variant` (light counts clamped to 0..kMaxLights in all), built on first
  /// use; the compiler's message when it does not build.
  Result<const GlProgram*> Get(Variant variant);

  /// The source lines that select `variant`, put before the fragment shader's.
  static std::string Defines(const Variant& variant);

 private:
  std::map<Variant, GlProgram> m_programs;
};

}  // namespace platform::render
