/*
 * Turns a variant into preprocessor lines, compiles the shared lit shader with them and caches the
 * program under that variant.
 */
#include "platform/render/LitPrograms.h"

#include <algorithm>

#include "platform/render/Shaders.h"

namespace platform::render {

std::string LitPrograms::Defines(const Variant& variant) {
  std::string defines = "#define DIRECTIONAL_LIGHTS " + std::to_string(variant.directional) + "\n" +
                        "#define POINT_LIGHTS " + std::to_string(variant.point) + "\n";
  if (variant.textured) defines += "#define TEXTURED\n";
  if (variant.flatFaces) defines += "#define FLAT_FACES\n";
  return defines;
}

Result<const GlProgram*> LitPrograms::Get(Variant variant) {
  variant.directional = std::clamp(variant.directional, 0, kMaxLights);
  // Directional lights take their slots first: 6 directional and 5 point become 6 and 2. Clamping
  // before the lookup lets equivalent requests share one program.
  variant.point = std::clamp(variant.point, 0, kMaxLights - variant.directional);
  if (auto it = m_programs.find(variant); it != m_programs.end()) return &it->second;
  const std::string common = Defines(variant) + shaders::kLitCommon;
  const std::string vertex = common + shaders::kLitVertex;
  const std::string fragment = common + shaders::kLitFragment;
  auto built = GlProgram::Build(vertex.c_str(), fragment.c_str(), "lit");
  // A failure is not cached, so the next request compiles again.
  if (!built) return built.GetError();
  // Map nodes never move, so pointers handed out earlier survive later insertions.
  return &m_programs.emplace(variant, std::move(built.Value())).first->second;
}

}  // namespace platform::render
