#pragma once
// ObjectPooler: a fixed ring of instances per template, for effects and projectiles that come
// and go often. Spawn takes the oldest instance of the template's ring, shows it where asked
// and puts it back at the end of the ring; the ring is made on the first Spawn (or by
// CreatePool) and never grows, so the (m_DefaultMaximumObjects + 1)-th Spawn reuses the first
// instance. One pooler per scene: the last one created is ObjectPooler::Instance.

#include <deque>
#include <map>

#include "platform/content/Resource.h"
#include "platform/content/Template.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"

namespace platform {
class Transform;
class World;
}  // namespace platform

namespace game {

class ObjectPooler : public platform::Behaviour {
 public:
  /// The World's current pooler, or nullptr.
  static ObjectPooler* Instance(platform::World& world);

  struct Pool {
    platform::Resource<platform::Template> source;  ///< keeps the template alive
    std::deque<platform::Ref<platform::GameObject>> instances;
  };
  /// Rings by template identity.
  std::map<const platform::Template*, Pool> PoolDictionary;
  int m_DefaultMaximumObjects = 50;

  /// Make `amount` inactive instances under the pooler, unless the template has a ring.
  void CreatePool(const platform::Resource<platform::Template>& source, int amount);
  /// The oldest instance, shown at `position`/`rotation` and under `parent` when one is given;
  /// nullptr (and a logged error) when the template cannot be instantiated.
  platform::GameObject* Spawn(const platform::Resource<platform::Template>& source, const platform::Vec3& position,
                              const platform::Quat& rotation, platform::Transform* parent);
  platform::GameObject* Spawn(const platform::Resource<platform::Template>& source);
  /// Hide an instance; it stays in its ring.
  static void Remove(platform::GameObject& instance) { instance.SetActive(false); }

 protected:
  void Awake() override;
};

/// The World's pooler instance (the engine keeps "static" lookups per World).
class ObjectPoolerInstance final : public platform::WorldService {
 public:
  platform::Ref<ObjectPooler> instance;
};

}  // namespace game
