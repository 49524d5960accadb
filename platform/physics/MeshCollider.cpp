/*
 * Builds the Bullet collision shape for a triangle list and finds the nearest point on that same
 * geometry. Both jobs choose between convex hull and raw triangles through UsesHull; the builder
 * is told whether a body is involved, while the query looks up the attached body itself. Vertices
 * are stored unscaled and multiplied by the caller's scale on each use, so the setters only
 * replace data and mark the shape as changed.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <limits>

#include "platform/physics/PhysicsProxy.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace {

// A triangle-mesh shape that owns the triangles it refers to.
struct TriangleStore {
  std::unique_ptr<btTriangleMesh> triangles;
};
// Base order matters: the store is constructed before the Bullet shape, whose constructor reads
// the triangles to build its tree, and is destroyed after it. Bullet keeps only a raw pointer to
// them.
class OwnedMeshShape final : private TriangleStore, public btBvhTriangleMeshShape {
 public:
  explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> mesh)
      : TriangleStore{std::move(mesh)}, btBvhTriangleMeshShape(triangles.get(), true) {}
};

// Uses dot products to test the corner and edge regions in turn, returning at the first match;
// what remains projects onto the face.
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  // Which feature is nearest: a corner, an edge, or the face itself.
  const Vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const Vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // With a=(0,0,0), b=(4,0,0), c=(0,4,0) and p=(1,-2,0): d1=4, d3=-12, vc=-128, so the answer lies
  // 4/16 along ab, at (1,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const Vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // va, vb and vc are unnormalised barycentric weights, so dividing by their sum gives the
  // projection of p.
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  m_vertices = std::move(vertices);
  m_indices = std::move(indices);
  MarkShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (m_convex == convex) return;
  m_convex = convex;
  MarkShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vec3& scale, bool onBody) const {
  if (UsesHull(onBody)) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounds update, which recalcLocalAabb then does once for all
    // points.
    for (const Vec3& v : m_vertices) hull->addPoint(detail::ToBt(v * scale), false);
    // A hull of no points has no support point at all, and the body's first step would read
    // past its end; without a mesh the collider is a point at the object's origin.
    if (m_vertices.empty()) hull->addPoint(btVector3(0, 0, 0), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    return hull;
  }
  auto mesh = std::make_unique<btTriangleMesh>();
  const size_t n = m_vertices.size();
  // Leftover indices that don't fill a triple are ignored: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
    const uint32_t a = m_indices[i], b = m_indices[i + 1], c = m_indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    mesh->addTriangle(detail::ToBt(m_vertices[a] * scale), detail::ToBt(m_vertices[b] * scale),
                      detail::ToBt(m_vertices[c] * scale));
  }
  // Reached with no indices or when every triple was skipped; no tree is built over zero
  // triangles.
  if (mesh->getNumTriangles() == 0) return std::make_unique<btEmptyShape>();
  return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

bool MeshCollider::ClosestPointLocal(const Vec3& p, const Vec3& scale, Vec3& out) const {
  if (UsesHull(AttachedRigidbody() != nullptr)) {
    if (m_vertices.empty()) return false;
    // Exact hull (no margin) against a point; a negative distance means inside.
    btConvexHullShape hull;
    for (const Vec3& v : m_vertices) hull.addPoint(detail::ToBt(v * scale), false);
    hull.recalcLocalAabb();
    hull.setMargin(0.0f);
    btSphereShape point(0.0f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&point, &hull, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA.setIdentity();
    input.m_transformA.setOrigin(detail::ToBt(p));
    // The hull stays at the origin, so the result's "world" space is the collider's local space.
    input.m_transformB.setIdentity();
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    // Touching counts as inside: false is returned and `out` is left alone.
    if (!result.m_hasResult || result.m_distance <= 0.0f) return false;
    // The reported point lies on the detector's second shape, so the hull must stay the second
    // argument.
    out = detail::ToVec(result.m_pointInWorld);
    return true;
  }
  float best = std::numeric_limits<float>::max();
  bool found = false;
  const size_t n = m_vertices.size();
  for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
    const uint32_t a = m_indices[i], b = m_indices[i + 1], c = m_indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    const Vec3 q = ClosestOnTriangle(p, m_vertices[a] * scale, m_vertices[b] * scale, m_vertices[c] * scale);
    const float d = math::SqrLength(q - p);
    // Strict comparison keeps the earliest triangle on a tie, and `out` is written only when one
    // is accepted.
    if (d < best) {
      best = d;
      out = q;
      found = true;
    }
  }
  return found;
}

}  // namespace platform
