#pragma once
// Camera: a viewpoint on the scene. The object's Transform gives the pose (the camera looks
// along its forward, +z); the component gives the projection and the clear colour. The main
// camera is the one on an object tagged "MainCamera": game code that needs "the" camera
// (camera-relative input, pointer hits in 3D) asks Camera::Main, and the renderer draws
// through it.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace platform {

class Camera final : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  /// Vertical field of view, degrees.
  float m_FieldOfView = 60.0f;
  /// Distances of the near and far clipping planes, scene units.
  float m_NearClip = 0.3f;
  float m_FarClip = 1000.0f;
  /// What the view is cleared to before drawing.
  Color m_ClearColor{0.19f, 0.30f, 0.47f, 1.0f};

  /// The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* Main(const World& world) {
    for (GameObject* object : world.FindGameObjectsWithTag(kMainCameraTag)) {
      for (Camera* camera : object->GetComponents<Camera>()) {
        if (camera->Enabled()) return camera;
      }
    }
    return nullptr;
  }
};

/// A half-line in world space: origin + t * direction for t >= 0; direction is unit length.
struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

/// The ray from `camera` through a screen point (pixels, origin bottom-left, y up) of a screen
/// of `screenSize` pixels that shows the camera's whole view, as the renderer draws it: the
/// field of view is vertical and the aspect is the screen's width / height. The ray starts on
/// the near clipping plane.
inline Ray ScreenPointToRay(const Camera& camera, const Vec2& screenPoint, const Vec2& screenSize) {
  const Vec2 size = glm::max(screenSize, Vec2(1.0f));
  const Vec2 ndc = screenPoint / size * 2.0f - Vec2(1.0f);  // -1..1 across the view
  const float tanHalf = std::tan(camera.m_FieldOfView * 0.5f * math::kDeg2Rad);
  const Vec3 local(ndc.x * tanHalf * (size.x / size.y), ndc.y * tanHalf, 1.0f);  // depth 1
  const Transform& t = camera.GetTransform();
  const Quat rotation = t.Rotation();
  return {t.Position() + rotation * (local * camera.m_NearClip), rotation * glm::normalize(local)};
}

}  // namespace platform
