#include "platform/render/LitPrograms.h"

#include <algorithm>

#include "platform/render/Shaders.h"

namespace platform::render {

std::string LitPrograms::Defines(const Variant& variant) {
  std::string defines = "#define DIRECTIONAL_LIGHTS " + std::to_string(variant.directional) + "\n" +
                        "#define POINT_LIGHTS " + std::to_string(variant.point) + "\n";
  if (variant.textured) defines += "#define TEXTURED\n";
  return defines;
}

Result<const GlProgram*> LitPrograms::Get(Variant variant) {
  variant.directional = std::clamp(variant.directional, 0, kMaxLights);
  variant.point = std::clamp(variant.point, 0, kMaxLights - variant.directional);
  if (auto it = m_programs.find(variant); it != m_programs.end()) return &it->second;
  const std::string fragment = Defines(variant) + shaders::kLitFragment;
  auto built = GlProgram::Build(shaders::kLitVertex, fragment.c_str(), "lit");
  if (!built) return built.GetError();
  return &m_programs.emplace(variant, std::move(built.Value())).first->second;
}

}  // namespace platform::render
