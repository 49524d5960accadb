/*
 * Turns OBJ text into meshes and JSON text into materials, and tells the registry how scene
 * content names the graphics components. RegisterSceneGraphics ties the two halves together: its
 * loaders read a resource's text by name, pass it to ParseObj or ParseMaterial and hand back a
 * shared, immutable result or the first error met. The parsers touch no engine state, so they can
 * be called on any string. ParseObj works in a single pass over the lines, with face corners
 * resolved against what has been read so far, followed by a second pass over the triangles only
 * when some corner came without a normal.
 */
#include "platform/graphics/SceneGraphicsContent.h"

#include <charconv>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/content/BuiltinCodecs.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/TextMesh.h"

namespace platform {

namespace {

// Name and mesh travel as one value in both directions, so the "mesh" property below cannot set
// one and leave the other stale.
Resource<Mesh> GetMeshResource(const MeshRenderer& renderer) {
  return Resource<Mesh>(renderer.MeshName(), renderer.MeshData());
}
void SetMeshResource(MeshRenderer& renderer, Resource<Mesh> mesh) { renderer.SetMesh(mesh.Name(), mesh.Shared()); }

// ------------------------------------------------------------------------------------------
// OBJ

struct ObjCorner {
  // Indices are 0-based into the arrays ParseObj collects; -1 means the corner gave none. The
  // three together are the key under which corners are shared, so the ordering must compare all of
  // them.
  int position = -1;
  int uv = -1;
  int normal = -1;
  bool operator<(const ObjCorner& o) const {
    return std::tie(position, uv, normal) < std::tie(o.position, o.uv, o.normal);
  }
};

// Stops at the first value that is missing or not a number. Numbers beyond `count` are left
// unread, so "v 1 2 3 1" is accepted and its fourth value has no effect.
bool ReadFloats(std::istringstream& in, float* out, int count) {
  for (int i = 0; i < count; ++i) {
    if (!(in >> out[i])) return false;
  }
  return true;
}

// One index of a face corner: 1-based, or negative counting back from the end. -1 when the
// text is no index or points outside the `count` elements read so far.
int ResolveIndex(std::string_view text, size_t count) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be consumed, so "3x" is refused instead of being read as 3. Empty text
  // fails in from_chars, and 0 is refused because OBJ counts from 1.
  if (ec != std::errc() || ptr != text.data() + text.size() || value == 0) return -1;
  // With count 8, "8" gives 7 and "-1" gives 8 - 1 = 7, both the last element; "9" gives 8 and
  // "-9" gives -1, which the range test turns away.
  const long resolved = value > 0 ? value - 1 : static_cast<long>(count) + value;
  return resolved >= 0 && resolved < static_cast<long>(count) ? static_cast<int>(resolved) : -1;
}

}  // namespace

Result<Mesh> ParseObj(const std::string& text, const std::string& fileName) {
  std::vector<Vec3> positions;
  std::vector<Vec2> uvs;
  std::vector<Vec3> normals;
  // Maps each distinct position/uv/normal combination to its output vertex. A mesh has one index
  // per vertex while OBJ has three, so a position used with two different uvs has to become two
  // vertices.
  std::map<ObjCorner, uint32_t> vertexOf;
  Mesh mesh;
  bool anyMissingNormal = false;
  std::vector<bool> hasNormal;

  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  // Captures lineNumber by reference, so each message carries the line being read at the moment of
  // failure.
  auto fail = [&](const std::string& what) -> Error {
    return MakeError(fileName + ":" + std::to_string(lineNumber) + ": " + what);
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    // Text with CRLF line ends leaves a '\r' after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::string keyword;
    // Blank lines fail the extraction and are skipped along with comments. The test on keyword[0]
    // needs no length check, as a successful extraction yields at least one character.
    if (!(in >> keyword) || keyword[0] == '#') continue;
    if (keyword == "v") {
      float p[3];
      if (!ReadFloats(in, p, 3)) return fail("a vertex needs three numbers");
      // The x mirror here, the one on normals and the reversed winding of the faces belong
      // together; changing one alone would turn surfaces inside out or light them from the wrong
      // side.
      positions.emplace_back(-p[0], p[1], p[2]);
    } else if (keyword == "vt") {
      float t[2];
      if (!ReadFloats(in, t, 2)) return fail("a texture coordinate needs two numbers");
      uvs.emplace_back(t[0], t[1]);
    } else if (keyword == "vn") {
      float n[3];
      if (!ReadFloats(in, n, 3)) return fail("a normal needs three numbers");
      // Scaled to unit length here because Mesh promises unit normals and the text may hold any
      // length.
      normals.push_back(math::Normalized(Vec3(-n[0], n[1], n[2])));
    } else if (keyword == "f") {
      std::vector<uint32_t> face;
      std::string token;
      while (in >> token) {
        ObjCorner corner;
        std::string_view rest = token;
        // Accepts "7", "7/2", "7//3" and "7/2/3". For "7//3", s1 is 1 and rest becomes "/3"; s2 is
        // then 0, so uvText is empty and uv stays -1, while the normal is read from "3". Without
        // any slash, substr(0, npos) takes the whole token.
        const size_t s1 = rest.find('/');
        corner.position = ResolveIndex(rest.substr(0, s1), positions.size());
        if (corner.position < 0) return fail("face corner '" + token + "' names no vertex read so far");
        if (s1 != std::string_view::npos) {
          rest = rest.substr(s1 + 1);
          const size_t s2 = rest.find('/');
          const std::string_view uvText = rest.substr(0, s2);
          // An empty uv between two slashes is legal and differs from a bad one: it leaves -1
          // without an error.
          if (!uvText.empty()) {
            corner.uv = ResolveIndex(uvText, uvs.size());
            if (corner.uv < 0) return fail("face corner '" + token + "' names no texture coordinate read so far");
          }
          if (s2 != std::string_view::npos) {
            corner.normal = ResolveIndex(rest.substr(s2 + 1), normals.size());
            if (corner.normal < 0) return fail("face corner '" + token + "' names no normal read so far");
          }
        }
        // Offers the next free vertex number. If the corner is already known, emplace leaves the
        // map unchanged and `it` holds the earlier number, so the vertex is reused and nothing is
        // appended.
        auto [it, added] = vertexOf.emplace(corner, static_cast<uint32_t>(mesh.positions.size()));
        if (added) {
          mesh.positions.push_back(positions[static_cast<size_t>(corner.position)]);
          mesh.uvs.push_back(corner.uv >= 0 ? uvs[static_cast<size_t>(corner.uv)] : Vec2(0.0f));
          // The zero vector is where the smoothing pass below starts its sum. hasNormal grows in
          // step with the mesh arrays and records which entries are such placeholders.
          mesh.normals.push_back(corner.normal >= 0 ? normals[static_cast<size_t>(corner.normal)] : Vec3(0.0f));
          hasNormal.push_back(corner.normal >= 0);
          anyMissingNormal = anyMissingNormal || corner.normal < 0;
        }
        face.push_back(it->second);
      }
      // Checked once the line is used up. Corners already added to the mesh do not matter on
      // failure, since the whole mesh is dropped with the error.
      if (face.size() < 3) return fail("a face needs at least three corners");
      // Fan, with the winding reversed to go with the mirrored x.
      for (size_t i = 1; i + 1 < face.size(); ++i) {
        // A four-cornered face 0 1 2 3 yields (0, 2, 1) and (0, 3, 2). Every triangle starts at
        // the first corner, which covers convex polygons properly.
        mesh.indices.insert(mesh.indices.end(), {face[0], face[i + 1], face[i]});
      }
    }
  }
  // Text with vertices but no faces ends up here too, so a mesh that is returned has at least one
  // triangle.
  if (mesh.Empty()) return MakeError(fileName + ": no faces");

  if (anyMissingNormal) {
    // Smooth normals: each vertex without one takes the area-weighted sum of its faces'.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
      // Left unnormalized on purpose: the cross product's length is twice the triangle's area,
      // which supplies the weighting. The indices are already in reversed order and x is mirrored,
      // so it points outward.
      const Vec3 n = math::Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
      for (uint32_t v : {a, b, c}) {
        // Normals given in the text are kept as they are, even in a triangle whose other corners
        // lack one. Sums are per output vertex, so faces blend only where they share the same
        // corner combination.
        if (!hasNormal[v]) mesh.normals[v] += n;
      }
    }
    for (size_t v = 0; v < mesh.normals.size(); ++v) {
      if (!hasNormal[v]) {
        const Vec3 n = math::Normalized(mesh.normals[v]);
        // A vertex whose triangles have no area, or whose face normals cancel out, has no
        // direction to take; it gets straight up so that the normal is still unit length.
        mesh.normals[v] = math::SqrLength(n) > 0.0f ? n : Vec3(0, 1, 0);
      }
    }
  }
  return mesh;
}

// ------------------------------------------------------------------------------------------
// Materials

Result<Material> ParseMaterial(const std::string& text, const std::string& fileName) {
  auto read = ReadJsonDocument<Json>(text);
  if (!read) return MakeError(fileName + ": " + read.Message());
  // A reference into `read`, which therefore has to outlive the loop below.
  const Json& doc = read.Value();
  if (!doc.is_object()) return MakeError(fileName + ": expected an object with color, mainTexture, transparent");
  Material material;
  // Keys that are absent leave the defaults of Material in place, so an empty object gives an
  // opaque, untextured material.
  for (const auto& [key, value] : doc.items()) {
    // Prefix that points at the offending key, for example "resources/Materials/glass.mat:/color:
    // ".
    const std::string at = fileName + ":/" + key + ": ";
    if (key == "color") {
      auto color = content_detail::ReadColor(value);
      if (!color) return MakeError(at + "expected a colour [r, g, b(, a)] or \"#rrggbb(aa)\", got " + DescribeJson(value));
      material.color = *color;
    } else if (key == "mainTexture") {
      if (!value.is_string() && !value.is_null()) return MakeError(at + "expected a picture name or null, got " + DescribeJson(value));
      // null means the same as leaving the key out: no picture.
      material.mainTexture = value.is_string() ? value.get<std::string>() : std::string();
    } else if (key == "transparent") {
      if (!value.is_boolean()) return MakeError(at + "expected true or false, got " + DescribeJson(value));
      material.transparent = value.get<bool>();
    } else {
      // Refusing the key makes a misspelling such as "colour" show up as an error instead of
      // silently giving the default look.
      return MakeError(at + "unknown key '" + key + "' (a material has color, mainTexture, transparent)");
    }
  }
  return material;
}

// ------------------------------------------------------------------------------------------
// Registration

void RegisterSceneGraphics(ComponentRegistry& r, Resources& resources) {
  // The file name is passed on only for error messages; the text has already been read by then.
  // Read errors and parse errors are returned unchanged to the caller of the loader.
  resources.RegisterLoader<Mesh>("mesh", [](Resources& res, const std::string& name) -> Result<std::shared_ptr<const Mesh>> {
    auto text = res.ReadResourceText(name, ".obj");
    if (!text) return text.GetError();
    auto mesh = ParseObj(*text, "resources/" + name + ".obj");
    if (!mesh) return mesh.GetError();
    // Moved, not copied, into the shared mesh, which is const from here on because several
    // renderers may hold it at once.
    return std::make_shared<const Mesh>(std::move(mesh.Value()));
  });
  resources.RegisterLoader<Material>(
      "material", [](Resources& res, const std::string& name) -> Result<std::shared_ptr<const Material>> {
        auto text = res.ReadResourceText(name, ".mat");
        if (!text) return text.GetError();
        auto material = ParseMaterial(*text, "resources/" + name + ".mat");
        if (!material) return material.GetError();
        return std::make_shared<const Material>(std::move(material.Value()));
      });

  // The strings are the spellings used in content, so renaming one breaks existing scenes, whereas
  // reordering the enumerators does not affect this table.
  r.RegisterEnum<PrimitiveType>("PrimitiveType", {{"Cube", PrimitiveType::Cube},
                                                  {"Sphere", PrimitiveType::Sphere},
                                                  {"Capsule", PrimitiveType::Capsule},
                                                  {"Cylinder", PrimitiveType::Cylinder},
                                                  {"Plane", PrimitiveType::Plane},
                                                  {"Quad", PrimitiveType::Quad}});
  r.RegisterEnum<LightType>("LightType", {{"Directional", LightType::Directional}, {"Point", LightType::Point}});
  r.RegisterEnum<TextMesh::Anchor>("TextMesh.Anchor", {{"UpperLeft", TextMesh::Anchor::UpperLeft},
                                                       {"UpperCenter", TextMesh::Anchor::UpperCenter},
                                                       {"UpperRight", TextMesh::Anchor::UpperRight},
                                                       {"MiddleLeft", TextMesh::Anchor::MiddleLeft},
                                                       {"MiddleCenter", TextMesh::Anchor::MiddleCenter},
                                                       {"MiddleRight", TextMesh::Anchor::MiddleRight},
                                                       {"LowerLeft", TextMesh::Anchor::LowerLeft},
                                                       {"LowerCenter", TextMesh::Anchor::LowerCenter},
                                                       {"LowerRight", TextMesh::Anchor::LowerRight}});

  // Lists the same three keys that ParseMaterial accepts by hand; a new material property has to
  // be added in both places.
  r.RegisterStruct<Material>("Material")
      .Field("color", &Material::color)
      .Field("mainTexture", &Material::mainTexture)
      .Field("transparent", &Material::transparent);
  r.RegisterComponent<MeshRenderer>()
      .Property("primitive", &MeshRenderer::Primitive, &MeshRenderer::SetPrimitive)
      .Property("mesh", &GetMeshResource, &SetMeshResource)
      .Property("material", &MeshRenderer::GetMaterial, &MeshRenderer::SetMaterial);
  // The setters of Light clamp only at zero. The upper bounds 1000 and 100000 are stated here
  // alone and do not bind code that calls the setters.
  r.RegisterComponent<Light>()
      .Property("type", &Light::Type, &Light::SetType)
      .Property("color", &Light::GetColor, &Light::SetColor)
      .Property("intensity", &Light::Intensity, &Light::SetIntensity)
      .Range(0, 1000)
      .Property("range", &Light::Range, &Light::SetRange)
      .Range(0, 100000);
  // The bounds for fontSize (4 to 256) and outlineWidth (0 to 16) repeat those in the setters of
  // TextMesh and should be changed together with them.
  r.RegisterComponent<TextMesh>()
      .Property("text", &TextMesh::Text, &TextMesh::SetText)
      .Property("color", &TextMesh::GetColor, &TextMesh::SetColor)
      .Property("characterSize", &TextMesh::CharacterSize, &TextMesh::SetCharacterSize)
      .Range(0, 1000)
      .Property("fontSize", &TextMesh::FontSize, &TextMesh::SetFontSize)
      .Range(4, 256)
      .Property("anchor", &TextMesh::GetAnchor, &TextMesh::SetAnchor)
      .Property("outlineColor", &TextMesh::OutlineColor, &TextMesh::SetOutlineColor)
      .Property("outlineWidth", &TextMesh::OutlineWidth, &TextMesh::SetOutlineWidth)
      .Range(0, 16);
  // Bound to the data members directly, with no setter in between, so the ranges given here are
  // the only limits this registration states.
  r.RegisterComponent<Camera>()
      .Field("fieldOfView", &Camera::m_FieldOfView)
      .Range(1, 179)
      .Field("nearClipPlane", &Camera::m_NearClip)
      .Range(0.0001, 100000)
      .Field("farClipPlane", &Camera::m_FarClip)
      .Range(0.001, 1000000)
      .Field("backgroundColor", &Camera::m_ClearColor);
}

}  // namespace platform
