#pragma once
// Content for the physics module: the fields of rigid bodies and colliders, and surface
// materials written inline. Content names:
//
//   Rigidbody        {mass, useGravity, isKinematic, drag, angularDrag, freezeRotation,
//                     constraints: {freezePositionX.., freezeRotationX..}}
//   every collider   {isTrigger, material: {dynamicFriction, staticFriction, bounciness,
//                     frictionCombine, bounceCombine}}
//   BoxCollider      {center, size}
//   SphereCollider   {center, radius}
//   CapsuleCollider  {center, radius, height, direction: "X" | "Y" | "Z"}
//   MeshCollider     {convex, mesh: a mesh resource ("Models/rock"), vertices, triangles}
//
// An ability's or any other optional surface (std::shared_ptr<const PhysicsMaterial>) is
// null for none, or the same record as a collider's material.
//
// A material names only what differs from the default surface (friction 0.6, no bounce,
// Average); "freezeRotation": true freezes all three axes. Call once per World before
// content is loaded; a MeshCollider's "mesh" needs the mesh loader (RegisterSceneGraphics).

namespace platform {

class ComponentRegistry;

void RegisterPhysicsContent(ComponentRegistry& registry);

}  // namespace platform
