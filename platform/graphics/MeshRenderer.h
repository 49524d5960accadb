#pragma once
// MeshRenderer: draws a mesh at its object's Transform with a material. The mesh is one of
// the built-in primitives or a mesh read from content (an OBJ file by resource name). The
// simulation reads and writes it (the arena swaps materials); the renderer only reads it,
// once per frame, for enabled renderers on active objects.

#include <memory>
#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

namespace platform {

/// The built-in shapes, in local units: Cube 1 x 1 x 1, Sphere 1 across, Capsule and Cylinder
/// 2 high and 1 across along y, Plane 10 x 10 in x-z facing +y, Quad 1 x 1 in x-y facing -z
/// (towards a camera that looks along +z). All centred on the object.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveType primitive) : m_primitive(primitive) {}

  /// Shape drawn while no mesh file is set.
  PrimitiveType Primitive() const { return m_primitive; }
  void SetPrimitive(PrimitiveType primitive) { m_primitive = primitive; }

  /// Mesh read from content; when set it is drawn instead of the primitive.
  const std::shared_ptr<const Mesh>& MeshData() const { return m_mesh; }
  /// Resource name of the mesh ("Models/rock" is resources/Models/rock.obj); empty for none.
  const std::string& MeshName() const { return m_meshName; }
  void SetMesh(std::string name, std::shared_ptr<const Mesh> mesh) {
    m_meshName = std::move(name);
    m_mesh = std::move(mesh);
  }
  void ClearMesh() { SetMesh({}, nullptr); }

  const Material& GetMaterial() const { return m_material; }
  Material& GetMaterial() { return m_material; }
  void SetMaterial(Material material) { m_material = std::move(material); }

 private:
  PrimitiveType m_primitive = PrimitiveType::Cube;
  std::string m_meshName;
  std::shared_ptr<const Mesh> m_mesh;
  Material m_material;
};

}  // namespace platform
