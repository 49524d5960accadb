/*
 * Binds the physics components and surface materials to the content registry, so that content can
 * set them by name and the inspector can read them back. RegisterPhysicsContent is the single
 * entry; the other functions here are adapters it hands over as pointers, or helpers of those
 * adapters. A component whose getters and setters already fit is registered with them directly,
 * while grouped flags, materials and mesh triangles go through an adapter that reshapes the value.
 * An optional surface takes its own path through a hand-written JSON reader and writer, because it
 * must tell null from a record. Nothing is kept between calls apart from constant tables and
 * limits.
 */
#include "platform/physics/PhysicsContent.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resource.h"
#include "platform/graphics/Mesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsMaterial.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {
namespace {

/// The frozen axes of a body as content writes them.
struct RigidbodyConstraints {
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezePositionZ = false;
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;
};

// The result is filled by position, so these six calls must stay in the order in which
// RigidbodyConstraints declares its fields.
RigidbodyConstraints GetConstraints(const Rigidbody& body) {
  return {body.FreezePositionX(), body.FreezePositionY(), body.FreezePositionZ(),
          body.FreezeRotationX(), body.FreezeRotationY(), body.FreezeRotationZ()};
}
// Writes both groups of flags whole. To change one axis, start from what GetConstraints returns; a
// fresh RigidbodyConstraints would free the other five.
void SetConstraints(Rigidbody& body, RigidbodyConstraints c) {
  body.SetFreezePosition(c.freezePositionX, c.freezePositionY, c.freezePositionZ);
  body.SetFreezeRotation(c.freezeRotationX, c.freezeRotationY, c.freezeRotationZ);
}

// True only when the three axes are frozen together. A body frozen on X and Z alone reads false
// here, and writing that false back through SetFreezeRotation frees both, so partial freezes
// belong in "constraints".
bool GetFreezeRotation(const Rigidbody& body) {
  return body.FreezeRotationX() && body.FreezeRotationY() && body.FreezeRotationZ();
}
void SetFreezeRotation(Rigidbody& body, bool freeze) { body.SetFreezeRotation(freeze, freeze, freeze); }

// The one table of rule names, shared by the enum registration, CombineName and ReadCombine. A new
// PhysicsCombine value needs an entry here, or it cannot be read and CombineName shows it as
// "Average". The error text in ReadCombine spells the names out by hand and has to follow.
constexpr std::pair<const char*, PhysicsCombine> kCombines[] = {{"Average", PhysicsCombine::Average},
                                                                {"Minimum", PhysicsCombine::Minimum},
                                                                {"Multiply", PhysicsCombine::Multiply},
                                                                {"Maximum", PhysicsCombine::Maximum}};
// One set of limits for every way content writes a surface.
constexpr double kMaxFriction = 1000.0;
constexpr double kMaxBounciness = 1.0;

const char* CombineName(PhysicsCombine combine) {
  for (const auto& [name, value] : kCombines) {
    if (value == combine) return name;
  }
  // Reached only for a value outside the table; it names the rule a default PhysicsMaterial has.
  return "Average";
}

// Accepts 0 and max themselves. The type is tested first so that the number is only taken from a
// numeric value, and the range is checked as a double before narrowing to float. On failure out
// keeps its old value.
bool ReadNumber(const Json& value, double max, float& out, ParseContext& ctx) {
  if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > max) {
    // The limit is printed as an integer, so 1000.0 reads "from 0 to 1000"; a fractional limit
    // would be cut short in the message.
    ctx.Fail("expected a number from 0 to " + std::to_string(static_cast<int>(max)) + ", got " + DescribeJson(value));
    return false;
  }
  out = value.get<float>();
  return true;
}

// Names must match exactly, including case: "Maximum" is accepted, "maximum" is refused. A value
// that is not a string falls through to the same error, and out is written only on a match.
bool ReadCombine(const Json& value, PhysicsCombine& out, ParseContext& ctx) {
  if (value.is_string()) {
    for (const auto& [name, combine] : kCombines) {
      if (value.get_ref<const std::string&>() == name) {
        out = combine;
        return true;
      }
    }
  }
  ctx.Fail("expected one of Average, Minimum, Multiply, Maximum, got " + DescribeJson(value));
  return false;
}

// A surface that may be absent (null): the values that differ from the default surface.
std::optional<std::shared_ptr<const PhysicsMaterial>> ReadOptionalMaterial(const Json& json, ParseContext& ctx) {
  // The result has two levels: an empty optional means the content was wrong, while an optional
  // holding a null pointer is the valid answer "no surface".
  if (json.is_null()) return std::shared_ptr<const PhysicsMaterial>{};
  if (!json.is_object()) {
    ctx.Fail("expected a physics material {\"dynamicFriction\": ..., ...} or null, got " + DescribeJson(json));
    return std::nullopt;
  }
  // Starts from the default surface, so fields left out keep their defaults: {"bounciness": 0.5}
  // gives both frictions 0.6, bounce 0.5 and Average for both rules.
  PhysicsMaterial material;
  bool ok = true;
  for (auto it = json.begin(); it != json.end(); ++it) {
    auto child = ctx.Enter(it.key());
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "dynamicFriction") {
      // The reader stands on the left of && so that it runs even after an earlier failure; with ok
      // first, only the first wrong field would be reported.
      ok = ReadNumber(value, kMaxFriction, material.dynamicFriction, ctx) && ok;
    } else if (key == "staticFriction") {
      ok = ReadNumber(value, kMaxFriction, material.staticFriction, ctx) && ok;
    } else if (key == "bounciness") {
      ok = ReadNumber(value, kMaxBounciness, material.bounciness, ctx) && ok;
    } else if (key == "frictionCombine") {
      ok = ReadCombine(value, material.frictionCombine, ctx) && ok;
    } else if (key == "bounceCombine") {
      ok = ReadCombine(value, material.bounceCombine, ctx) && ok;
    } else {
      // An unknown key is an error, so a misspelt field cannot silently leave the default in
      // place.
      ctx.Fail("unknown field \"" + key +
               "\" of a physics material (dynamicFriction, staticFriction, bounciness, frictionCombine, bounceCombine)");
      ok = false;
    }
  }
  // One wrong field discards the whole record; a half-read surface is never returned.
  if (!ok) return std::nullopt;
  return std::make_shared<const PhysicsMaterial>(material);
}

// The reverse of ReadOptionalMaterial: a null pointer becomes JSON null. Otherwise the five fields
// are written even where they equal the defaults, and reading the result gives an equal surface.
Json ShowOptionalMaterial(const std::shared_ptr<const PhysicsMaterial>& material) {
  if (!material) return nullptr;
  return Json{{"dynamicFriction", material->dynamicFriction},
              {"staticFriction", material->staticFriction},
              {"bounciness", material->bounciness},
              {"frictionCombine", CombineName(material->frictionCombine)},
              {"bounceCombine", CombineName(material->bounceCombine)}};
}

// A collider without a material shows the default surface; content that changes one value
// starts from the surface the collider has.
PhysicsMaterial GetMaterial(const Collider& collider) { return collider.EffectiveMaterial(); }
// Wraps the value in a new shared material instead of altering the current one, which other
// colliders may hold too.
void SetMaterial(Collider& collider, PhysicsMaterial material) {
  collider.SetMaterial(std::make_shared<const PhysicsMaterial>(material));
}

// The collider keeps triangles, not the resource they came from, so the inspector shows the
// triangles through "vertices" and "triangles" and no name here.
Resource<Mesh> GetMeshResource(const MeshCollider&) { return {}; }
// Replaces vertices and indices together. An empty resource clears both, so a null mesh leaves the
// collider without triangles.
void SetMeshResource(MeshCollider& collider, Resource<Mesh> mesh) {
  if (mesh) {
    collider.SetMesh(mesh->positions, mesh->indices);
  } else {
    collider.SetMesh({}, {});
  }
}

std::vector<Vec3> GetVertices(const MeshCollider& collider) { return collider.Vertices(); }
// SetMesh takes both lists, so the current indices are passed along. Content that gives "vertices"
// and "triangles" therefore goes through SetMesh twice, each time with the other list as it stands
// at that moment.
void SetVertices(MeshCollider& collider, std::vector<Vec3> vertices) {
  collider.SetMesh(std::move(vertices), collider.Indices());
}
std::vector<uint32_t> GetTriangles(const MeshCollider& collider) { return collider.Indices(); }
void SetTriangles(MeshCollider& collider, std::vector<uint32_t> indices) {
  collider.SetMesh(collider.Vertices(), std::move(indices));
}

}  // namespace

void RegisterPhysicsContent(ComponentRegistry& r) {
  r.RegisterEnum<PhysicsCombine>("PhysicsCombine", {std::begin(kCombines), std::end(kCombines)});
  // Serves values held as a shared pointer, which can be null. A collider's own "material" has the
  // type PhysicsMaterial, so it goes through the struct registration below instead.
  r.RegisterValue<std::shared_ptr<const PhysicsMaterial>>("physics material or null", &ReadOptionalMaterial,
                                                          &ShowOptionalMaterial);
  r.RegisterEnum<CapsuleCollider::Direction>("CapsuleCollider.Direction", {{"X", CapsuleCollider::Direction::X},
                                                                           {"Y", CapsuleCollider::Direction::Y},
                                                                           {"Z", CapsuleCollider::Direction::Z}});
  // Uses the same limits as ReadOptionalMaterial, so both ways of writing a surface share their
  // ranges; a field added to PhysicsMaterial has to be added here, in that reader and in
  // ShowOptionalMaterial.
  r.RegisterStruct<PhysicsMaterial>("PhysicsMaterial")
      .Field("dynamicFriction", &PhysicsMaterial::dynamicFriction)
      .Range(0, kMaxFriction)
      .Field("staticFriction", &PhysicsMaterial::staticFriction)
      .Range(0, kMaxFriction)
      .Field("bounciness", &PhysicsMaterial::bounciness)
      .Range(0, kMaxBounciness)
      .Field("frictionCombine", &PhysicsMaterial::frictionCombine)
      .Field("bounceCombine", &PhysicsMaterial::bounceCombine);
  r.RegisterStruct<RigidbodyConstraints>("RigidbodyConstraints")
      .Field("freezePositionX", &RigidbodyConstraints::freezePositionX)
      .Field("freezePositionY", &RigidbodyConstraints::freezePositionY)
      .Field("freezePositionZ", &RigidbodyConstraints::freezePositionZ)
      .Field("freezeRotationX", &RigidbodyConstraints::freezeRotationX)
      .Field("freezeRotationY", &RigidbodyConstraints::freezeRotationY)
      .Field("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);

  // "freezeRotation" and "constraints" are two views of the same rotation flags, so setting either
  // one changes what the other reads.
  r.RegisterComponent<Rigidbody>()
      .Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass)
      .Range(0, 1e9)
      .Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity)
      .Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetKinematic)
      .Property("drag", &Rigidbody::Drag, &Rigidbody::SetDrag)
      .Range(0, 1e9)
      .Property("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag)
      .Range(0, 1e9)
      .Property("freezeRotation", &GetFreezeRotation, &SetFreezeRotation)
      .Property("constraints", &GetConstraints, &SetConstraints);

  // Holds what the four collider types have in common; each takes these properties in through
  // Base<Collider>.
  r.RegisterAbstract<Collider>()
      .Property("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger)
      .Property("material", &GetMaterial, &SetMaterial);
  r.RegisterComponent<BoxCollider>()
      .Base<Collider>()
      .Property("center", &BoxCollider::Center, &BoxCollider::SetCenter)
      .Property("size", &BoxCollider::Size, &BoxCollider::SetSize);
  r.RegisterComponent<SphereCollider>()
      .Base<Collider>()
      .Property("center", &SphereCollider::Center, &SphereCollider::SetCenter)
      .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius)
      .Range(0, 1e9);
  r.RegisterComponent<CapsuleCollider>()
      .Base<Collider>()
      .Property("center", &CapsuleCollider::Center, &CapsuleCollider::SetCenter)
      .Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
      .Range(0, 1e9)
      .Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight)
      .Range(0, 1e9)
      .Property("direction", &CapsuleCollider::GetDirection, &CapsuleCollider::SetDirection);
  // "mesh", "vertices" and "triangles" write the same stored triangles, so a later write of one
  // replaces what an earlier one set. Only the last two can be read back.
  r.RegisterComponent<MeshCollider>()
      .Base<Collider>()
      .Property("convex", &MeshCollider::Convex, &MeshCollider::SetConvex)
      .Property("mesh", &GetMeshResource, &SetMeshResource)
      .Property("vertices", &GetVertices, &SetVertices)
      .Property("triangles", &GetTriangles, &SetTriangles);
}

}  // namespace platform
