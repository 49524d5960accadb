#include "platform/render/SceneDrawer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/DebugDraw.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/TextMesh.h"
#include "platform/core/World.h"
#include "platform/render/GlApi.h"
#include "platform/render/Primitives.h"

namespace platform::render {

namespace {

// Light for scenes that have none: from above, a little from the front and the left.
constexpr Vec3 kFallbackLightDirection{0.3f, -1.0f, 0.5f};
constexpr float kFallbackLightIntensity = 0.7f;
// Texels of an opaque surface's texture below this alpha are not drawn.
constexpr float kOpaqueAlphaCutoff = 0.5f;

Mat4 ViewMatrix(const Transform& camera) {
  const Mat4 pose = glm::translate(Mat4(1.0f), camera.Position()) * glm::mat4_cast(camera.Rotation());
  // Mirror z: the engine looks along +z, GL along -z.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Vec4 ToVec4(const Color& c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// Where the text block's origin is, as a fraction of its width and height from its
// bottom-left corner.
Vec2 AnchorPoint(TextMesh::Anchor anchor) {
  const int i = static_cast<int>(anchor);
  const float x = (i % 3) * 0.5f;
  const float y = 1.0f - (i / 3) * 0.5f;
  return {x, y};
}

TextAlign AlignOf(TextMesh::Anchor anchor) {
  switch (static_cast<int>(anchor) % 3) {
    case 0: return TextAlign::Left;
    case 1: return TextAlign::Center;
    default: return TextAlign::Right;
  }
}

// The sphere around each primitive in its local space; all of them are centred on the origin.
float PrimitiveRadius(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Cube: return 0.8660254f;  // half the unit cube's diagonal
    case PrimitiveType::Sphere: return 0.5f;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: return 1.1180340f;  // from the centre to the rim of an end
    case PrimitiveType::Plane: return 7.0710678f;
    case PrimitiveType::Quad: return 0.7071068f;
  }
  return 1.0f;
}

// The primitives whose outline is a circle of radius 0.5 around their y axis, drawn in
// segments.
bool IsRound(PrimitiveType type) {
  return type == PrimitiveType::Sphere || type == PrimitiveType::Capsule || type == PrimitiveType::Cylinder;
}

// How much the matrix stretches a length at most (the longest of its axes).
float LargestScale(const Mat4& m) {
  return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// The six sides of the clip volume of `viewProjection`, in world space, facing inwards.
std::array<Vec4, 6> ViewPlanes(const Mat4& viewProjection) {
  const Mat4 rows = glm::transpose(viewProjection);
  std::array<Vec4, 6> planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                                rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (Vec4& plane : planes) plane /= std::max(glm::length(Vec3(plane)), 1e-12f);
  return planes;
}

bool OutsideView(const std::array<Vec4, 6>& planes, const Vec3& center, float radius) {
  for (const Vec4& plane : planes) {
    if (glm::dot(Vec3(plane), center) + plane.w < -radius) return true;
  }
  return false;
}

}  // namespace

std::optional<Color> SceneDrawer::ClearColor(const World& world) {
  if (const Camera* camera = Camera::Main(world)) return camera->m_ClearColor;
  return std::nullopt;
}

const GpuMesh* SceneDrawer::VisibleMesh(const MeshRenderer& renderer, const View& view, const Mat4& model,
                                        Vec3& center, float& radius) {
  const float scale = LargestScale(model);
  if (const auto& mesh = renderer.MeshData(); mesh && !mesh->Empty()) {
    UploadedMesh& slot = m_meshes[mesh.get()];
    if (!slot.gpu) {
      Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
      for (const Vec3& p : mesh->positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      slot.source = mesh;
      slot.gpu = std::make_unique<GpuMesh>(*mesh);
      slot.center = (lo + hi) * 0.5f;
      slot.radius = 0.0f;
      for (const Vec3& p : mesh->positions) slot.radius = std::max(slot.radius, glm::distance(p, slot.center));
    }
    center = Vec3(model * Vec4(slot.center, 1.0f));
    radius = slot.radius * scale;
    if (OutsideView(view.planes, center, radius)) return nullptr;
    return slot.gpu.get();
  }
  const PrimitiveType type = renderer.Primitive();
  center = Vec3(model[3]);
  radius = PrimitiveRadius(type) * scale;
  if (OutsideView(view.planes, center, radius)) return nullptr;
  int level = 0;
  if (IsRound(type)) {
    // Sized where it comes nearest the eye, so a long shape seen end-on gets enough segments.
    const float depth = std::max(math::Dot(center - view.eyePosition, view.eyeForward) - radius, view.nearClip);
    level = m_detail.LevelFor(renderer, 0.5f * scale * view.pixelsPerUnit / depth);
  }
  return &PrimitiveMesh(type, level);
}

const GpuMesh& SceneDrawer::PrimitiveMesh(PrimitiveType type, int level) {
  auto& slot = m_primitives[static_cast<size_t>(type)][static_cast<size_t>(level)];
  if (!slot) slot = std::make_unique<GpuMesh>(MakePrimitive(type, DetailLevels::kSegments[static_cast<size_t>(level)]));
  return *slot;
}

unsigned SceneDrawer::TextureFor(World& world, const std::string& name) {
  if (name.empty()) return m_context->textures.White().id;
  auto it = m_textureByName.find(name);
  if (it == m_textureByName.end()) {
    unsigned id = m_context->textures.White().id;
    auto file = world.Service<Resources>().ResourceFile(name, ".png");
    if (!file) {
      m_context->ReportOnce(world.GetLog(), "Renderer: texture '" + name + "': " + file.Message());
    } else if (auto texture = m_context->textures.Get(*file); !texture) {
      m_context->ReportOnce(world.GetLog(), "Renderer: texture '" + name + "': " + texture.Message());
    } else {
      id = texture->id;
    }
    it = m_textureByName.emplace(name, id).first;
  }
  return it->second;
}

void SceneDrawer::SetupLights(World& world, const Vec3& cameraPosition) {
  struct Candidate {
    Vec4 position;
    Vec4 color;
    float priority;  // lower first: directional lights, then the nearest point lights
  };
  std::vector<Candidate> lights;
  for (Light* light : world.FindObjectsOfType<Light>()) {
    if (!light->Enabled() || light->Intensity() <= 0.0f) continue;
    const Transform& t = light->GetTransform();
    const Color& c = light->GetColor();
    const Vec3 rgb = Vec3(c.r, c.g, c.b) * light->Intensity();
    if (light->Type() == LightType::Directional) {
      lights.push_back({Vec4(math::Normalized(t.Forward()), 0.0f), Vec4(rgb, 0.0f), -1.0f});
    } else {
      // The shader takes one over the range: a multiply per pixel where a divide would be.
      const float inverseRange = 1.0f / std::max(light->Range(), 1e-4f);
      lights.push_back({Vec4(t.Position(), 1.0f), Vec4(rgb, inverseRange), math::Distance(t.Position(), cameraPosition)});
    }
  }
  const bool fallback = lights.empty();
  if (fallback) {
    lights.push_back({Vec4(math::Normalized(kFallbackLightDirection), 0.0f), Vec4(Vec3(kFallbackLightIntensity), 0.0f), 0});
  }
  std::stable_sort(lights.begin(), lights.end(), [](const Candidate& a, const Candidate& b) { return a.priority < b.priority; });
  const int count = std::min<int>(kMaxLights, static_cast<int>(lights.size()));
  m_frame.directional = 0;
  m_frame.point = 0;
  for (int i = 0; i < count; ++i) {
    const Candidate& light = lights[static_cast<size_t>(i)];
    m_frame.lightPositions[static_cast<size_t>(i)] = light.position;
    m_frame.lightColors[static_cast<size_t>(i)] = light.color;
    ++(light.position.w == 0.0f ? m_frame.directional : m_frame.point);
  }
  m_stats.lights = fallback ? 0 : count;
}

uint32_t SceneDrawer::LampsReaching(const Vec3& center, float radius) const {
  uint32_t lamps = 0;
  for (int i = m_frame.directional; i < m_frame.directional + m_frame.point; ++i) {
    const auto slot = static_cast<size_t>(i);
    const Vec3 position(m_frame.lightPositions[slot]);
    // The shader fades a lamp to nothing at its range (colour alpha is one over it): a mesh
    // wholly beyond that gets exactly nothing from it.
    const float reach = 1.0f / m_frame.lightColors[slot].w + radius;
    if (math::SqrLength(position - center) < reach * reach) lamps |= 1u << (i - m_frame.directional);
  }
  return lamps;
}

const GlProgram* SceneDrawer::UseLit(World& world, bool textured, bool flatFaces, uint32_t lamps) {
  auto program = m_programs.Get({m_frame.directional, std::popcount(lamps), textured, flatFaces});
  if (!program) {
    m_context->ReportOnce(world.GetLog(), "Renderer: " + program.Message());
    return nullptr;
  }
  const GlProgram* lit = *program;
  if (m_bound != lit) {
    lit->Use();
    m_bound = lit;
  }
  auto prepared = std::find_if(m_prepared.begin(), m_prepared.end(), [&](const Prepared& p) { return p.program == lit; });
  if (prepared == m_prepared.end()) {
    lit->Set("uViewProjection", m_frame.viewProjection);
    lit->Set("uAmbient", m_frame.ambient);
    lit->Set("uTexture", 0);
    prepared = m_prepared.insert(m_prepared.end(), {lit, ~lamps});
  }
  if (prepared->lamps != lamps) {
    // The suns, then the lamps that reach this mesh, in the frame's order.
    std::array<Vec4, kMaxLights> positions = m_frame.lightPositions;
    std::array<Vec4, kMaxLights> colors = m_frame.lightColors;
    size_t next = static_cast<size_t>(m_frame.directional);
    for (int i = 0; i < m_frame.point; ++i) {
      if (!(lamps & (1u << i))) continue;
      positions[next] = m_frame.lightPositions[static_cast<size_t>(m_frame.directional + i)];
      colors[next] = m_frame.lightColors[static_cast<size_t>(m_frame.directional + i)];
      ++next;
    }
    glUniform4fv(lit->Uniform("uLightPosition"), kMaxLights, &positions[0].x);
    glUniform4fv(lit->Uniform("uLightColor"), kMaxLights, &colors[0].x);
    prepared->lamps = lamps;
  }
  return lit;
}

bool SceneDrawer::Draw(World& world, int width, int height, const Color& ambient) {
  m_stats = {};
  const Camera* camera = Camera::Main(world);
  if (!camera) return false;
  const View view = ViewOf(*camera, width, height);
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> blended;
  CollectItems(world, view, opaque, blended);

  BeginLitPass(world, view, ambient);
  DrawOpaque(world, opaque);
  DrawBlended(world, view, blended);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);

  DrawDebug(world, view.viewProjection);
  glDisable(GL_DEPTH_TEST);
  m_detail.EndFrame();
  return true;
}

SceneDrawer::View SceneDrawer::ViewOf(const Camera& camera, int width, int height) {
  const Transform& eye = camera.GetTransform();
  const float nearClip = std::max(camera.m_NearClip, 1e-4f);
  const float farClip = std::max(camera.m_FarClip, nearClip * 1.001f);
  const float fieldOfView = std::clamp(camera.m_FieldOfView, 1.0f, 179.0f) * math::kDeg2Rad;
  const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
  const Mat4 projection = glm::perspective(fieldOfView, aspect, nearClip, farClip);
  View view;
  view.viewProjection = projection * ViewMatrix(eye);
  view.eyePosition = eye.Position();
  view.eyeForward = eye.Forward();
  view.planes = ViewPlanes(view.viewProjection);
  view.nearClip = nearClip;
  view.pixelsPerUnit = static_cast<float>(std::max(1, height)) * 0.5f / std::tan(fieldOfView * 0.5f);
  return view;
}

void SceneDrawer::CollectItems(World& world, const View& view, std::vector<DrawItem>& opaque,
                               std::vector<DrawItem>& blended) {
  auto depthOf = [&](const Vec3& position) { return math::Dot(position - view.eyePosition, view.eyeForward); };
  for (MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>()) {
    if (!renderer->Enabled()) continue;
    DrawItem item{renderer, nullptr, 0.0f, nullptr, renderer->GetTransform().LocalToWorldMatrix()};
    item.gpu = VisibleMesh(*renderer, view, item.model, item.center, item.radius);
    if (!item.gpu) {
      ++m_stats.culled;
      continue;
    }
    item.depth = depthOf(Vec3(item.model[3]));
    (renderer->GetMaterial().transparent ? blended : opaque).push_back(item);
  }
  for (TextMesh* text : world.FindObjectsOfType<TextMesh>()) {
    if (!text->Enabled() || text->Text().empty()) continue;
    blended.push_back({nullptr, text, depthOf(text->GetTransform().Position()), nullptr, Mat4(1.0f)});
  }
  // Farthest first, so nearer see-through surfaces blend over farther ones.
  std::stable_sort(blended.begin(), blended.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

void SceneDrawer::BeginLitPass(World& world, const View& view, const Color& ambient) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glActiveTexture(GL_TEXTURE0);

  m_frame.viewProjection = view.viewProjection;
  m_frame.ambient = Vec3(ambient.r, ambient.g, ambient.b);
  SetupLights(world, view.eyePosition);
  m_prepared.clear();
  m_bound = nullptr;
}

void SceneDrawer::DrawMesh(World& world, const DrawItem& item) {
  const Material& material = item.mesh->GetMaterial();
  const unsigned texture = TextureFor(world, material.mainTexture);
  // A plain colour, or a picture that could not be read (white), needs no texture at all.
  const bool textured = texture != m_context->textures.White().id;
  const GlProgram* program = UseLit(world, textured, item.gpu->FlatFaces(), LampsReaching(item.center, item.radius));
  if (!program) return;
  program->Set("uModel", item.model);
  program->Set("uNormalMatrix", glm::transpose(glm::inverse(item.model)));
  program->Set("uColor", ToVec4(material.color, material.Alpha()));
  if (textured) {
    // See-through surfaces blend every texel by its alpha; opaque ones cut out the texels
    // under half opacity (their depth is written, so they cannot be blended).
    program->Set("uAlphaCutoff", material.transparent ? 0.0f : kOpaqueAlphaCutoff);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  item.gpu->Draw();
  m_stats.triangles += item.gpu->IndexCount() / 3;
  // Hand what is gathered so far to the driver's rasteriser threads, so they draw it while
  // this thread goes on with the next meshes (glFlush returns at once). A software driver
  // otherwise starts drawing only when the frame is done, and the frame costs the time of
  // both instead of the longer of the two.
  m_unflushedTriangles += item.gpu->IndexCount() / 3;
  if (m_unflushedTriangles >= kFlushTriangles) {
    glFlush();
    m_unflushedTriangles = 0;
  }
}

void SceneDrawer::DrawOpaque(World& world, const std::vector<DrawItem>& opaque) {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const DrawItem& item : opaque) DrawMesh(world, item);
  m_stats.opaque = static_cast<int>(opaque.size());
}

void SceneDrawer::DrawBlended(World& world, const View& view, const std::vector<DrawItem>& blended) {
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Meshes and texts interleave by depth; switch programs only where the kind changes.
  bool flatBound = false;
  for (const DrawItem& item : blended) {
    if (item.mesh) {
      if (flatBound) {
        glEnable(GL_CULL_FACE);
        flatBound = false;
      }
      DrawMesh(world, item);
      ++m_stats.transparent;
      continue;
    }
    if (!flatBound) {
      glDisable(GL_CULL_FACE);
      flatBound = true;
      m_bound = nullptr;
    }
    if (DrawText3D(world, *item.text, view.viewProjection)) ++m_stats.texts;
  }
}

bool SceneDrawer::DrawText3D(World& world, const TextMesh& text, const Mat4& viewProjection) {
  if (m_context->defaultFont.empty()) return false;
  TextRequest request{m_context->defaultFont, text.FontSize(), text.Text(), 0, AlignOf(text.GetAnchor())};
  auto line = m_context->rasterizer.LineHeight(request.font, request.pixelSize);
  auto texture = m_context->texts.Get(request);
  if (!texture || !line) {
    m_context->ReportOnce(world.GetLog(), "Renderer: 3D text: " + (texture ? line.Message() : texture.Message()));
    return false;
  }
  if (texture->id == 0) return false;
  // Scene units per text pixel: a line is characterSize high.
  const float unit = text.CharacterSize() / static_cast<float>(std::max(1, *line));
  const Vec2 size = Vec2(static_cast<float>(texture->width), static_cast<float>(texture->height)) * unit;
  const Vec2 origin = -AnchorPoint(text.GetAnchor()) * size;
  const Color& c = text.GetColor();
  const Vec4 color(c.r, c.g, c.b, c.a);
  const Color& o = text.OutlineColor();
  const float ring = text.OutlineWidth() * unit;
  FlatBatch batch(*m_context, viewProjection * text.GetTransform().LocalToWorldMatrix());
  batch.Begin(texture->id);
  TextQuad(batch, Vec3(origin, 0), Vec3(size.x, 0, 0), Vec3(0, size.y, 0), color,
           ring > 0.0f ? Vec4(o.r, o.g, o.b, o.a * c.a) : Vec4(0.0f), Vec3(ring, 0, 0), Vec3(0, ring, 0));
  batch.Flush();
  return true;
}

void SceneDrawer::DrawDebug(World& world, const Mat4& viewProjection) {
  const DebugDraw* debug = world.FindService<DebugDraw>();
  if (!debug || (debug->Lines().empty() && debug->Spheres().empty())) return;
  constexpr int kCircleSegments = 32;
  std::vector<FlatVertex> vertices;
  vertices.reserve(debug->Lines().size() * 2 + debug->Spheres().size() * 3 * kCircleSegments * 2);
  for (const auto& line : debug->Lines()) {
    const Vec4 color(line.color.r, line.color.g, line.color.b, line.color.a);
    vertices.push_back({line.from, {0, 0}, color});
    vertices.push_back({line.to, {0, 0}, color});
  }
  for (const auto& sphere : debug->Spheres()) {
    const Vec4 color(sphere.color.r, sphere.color.g, sphere.color.b, sphere.color.a);
    // Three great circles, one around each axis.
    for (int axis = 0; axis < 3; ++axis) {
      auto point = [&](int i) {
        const float angle = 2.0f * math::kPi * static_cast<float>(i) / kCircleSegments;
        const float a = std::cos(angle) * sphere.radius;
        const float b = std::sin(angle) * sphere.radius;
        const Vec3 offset = axis == 0 ? Vec3(0, a, b) : axis == 1 ? Vec3(a, 0, b) : Vec3(a, b, 0);
        return sphere.center + offset;
      };
      for (int i = 0; i < kCircleSegments; ++i) {
        vertices.push_back({point(i), {0, 0}, color});
        vertices.push_back({point(i + 1), {0, 0}, color});
      }
    }
  }
  // On top of everything: a debug shape inside a wall is still worth seeing.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  m_context->flatPlain.Use();
  m_context->flatPlain.Set("uTransform", viewProjection);
  m_context->stream.Draw(vertices.data(), vertices.size(), GL_LINES);
  m_stats.debugShapes = static_cast<int>(debug->Lines().size() + debug->Spheres().size());
}

}  // namespace platform::render
