#include "stage/PlayerController.h"

#include <cmath>
#include <memory>

#include "character/CharacterInputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/routine/Waits.h"
#include "platform/rx/FrameStreams.h"
#include "platform/rx/Subscription.h"

namespace game {

namespace {

float AxisDirection(float player, float target) {
  if (std::abs(player - target) < PlayerController::kDeadZone) return 0.0f;
  return player > target ? -1.0f : 1.0f;
}

}  // namespace

platform::Vec2 PlayerController::GetDirection(const platform::Vec3& playerPos, const platform::Vec3& targetPos) {
  return {AxisDirection(playerPos.x, targetPos.x), AxisDirection(playerPos.z, targetPos.z)};
}

platform::Routine PlayerController::StartMove(std::vector<platform::Vec3> autoMoveList) {
  const platform::Ref<PlayerController> self(this);
  for (const platform::Vec3& point : autoMoveList) {
    // A walker gone mid-walk never arrives: the caller keeps waiting until it is stopped.
    if (!self) co_await platform::WaitUntil{[] { return false; }};
    co_await self->MoveTo(point);
  }
}

platform::Routine PlayerController::MoveTo(platform::Vec3 point) {
  // The routine usually belongs to the logic that started the walk, not to this component:
  // everything below reaches this component only through a reference that tests its life.
  const platform::Ref<PlayerController> self(this);
  auto reached = std::make_shared<bool>(false);
  const auto position = [self] { return self->GetTransform().Position(); };
  const auto steer = [self](const platform::Vec2& stick) {
    if (CharacterInputManager* manager = self->_inputManager.Get()) manager->AutoMove(stick);
  };

  platform::Subscription frames =
      platform::EveryUpdate(GetWorld())
          .TakeWhile([self, point, position](const platform::Unit&) {
            return self && platform::math::Distance(position(), point) > kArrivalDistance;
          })
          .Subscribe(
              [point, position, steer](const platform::Unit&) { steer(GetDirection(position(), point)); },
              [self, reached, steer] {
                if (!self) return;  // gone mid-walk: it never arrives
                steer({0.0f, 0.0f});
                *reached = true;
              });
  // A named wait: GCC 12 destroys a capturing lambda written inside the co_await twice.
  platform::WaitUntil arrived{[reached] { return *reached; }};
  co_await std::move(arrived);
}

}  // namespace game
