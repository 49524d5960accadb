/*
 * Objects are handed out by rotating a deque. A spawned instance goes to the back at once, so no
 * return call is needed, but it can be taken again while still in use once the ring comes round.
 * Spawn always passes through CreatePool, which does nothing for a template that already has a
 * ring.
 */
#include "character/ObjectPooler.h"

#include "platform/content/Resources.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace game {

ObjectPooler* ObjectPooler::Instance(platform::World& world) {
  const ObjectPoolerInstance* holder = world.FindService<ObjectPoolerInstance>();
  return holder ? holder->instance.Get() : nullptr;
}

void ObjectPooler::Awake() {
  GetWorld().Service<ObjectPoolerInstance>().instance = this;
  PoolDictionary.clear();
}

void ObjectPooler::CreatePool(const platform::Resource<platform::Template>& source, int amount) {
  // The first call fixes the size: after CreatePool with an amount of 5, a later Spawn keeps those
  // 5 whatever m_DefaultMaximumObjects says.
  if (!source || PoolDictionary.count(source.Get())) return;
  Pool& pool = PoolDictionary[source.Get()];
  pool.source = source;
  auto& resources = GetWorld().Service<platform::Resources>();
  for (int i = 0; i < amount; ++i) {
    auto made = resources.Instantiate(source, &GetTransform());
    if (!made) {
      GetWorld().GetLog().Error("ObjectPooler: cannot make '" + source.Name() + "': " + made.Message());
      // Instances made before the failure stay usable. The entry stays too, so later spawns
      // neither retry nor log again.
      return;
    }
    made.Value()->SetActive(false);
    pool.instances.emplace_back(made.Value());
  }
}

platform::GameObject* ObjectPooler::Spawn(const platform::Resource<platform::Template>& source,
                                          const platform::Vec3& position, const platform::Quat& rotation,
                                          platform::Transform* parent) {
  CreatePool(source, m_DefaultMaximumObjects);
  auto it = PoolDictionary.find(source.Get());
  if (it == PoolDictionary.end()) return nullptr;
  auto& ring = it->second.instances;
  // Instances destroyed by someone else leave the ring.
  while (!ring.empty() && !ring.front()) ring.pop_front();
  if (ring.empty()) return nullptr;
  platform::Ref<platform::GameObject> next = ring.front();
  ring.pop_front();
  ring.push_back(next);
  platform::GameObject& object = *next;
  object.SetActive(true);
  object.GetTransform().SetPositionAndRotation(position, rotation);
  // Without a parent argument, a reused instance stays under the parent an earlier Spawn gave it.
  if (parent) object.GetTransform().SetParent(parent);
  return &object;
}

platform::GameObject* ObjectPooler::Spawn(const platform::Resource<platform::Template>& source) {
  return Spawn(source, platform::Vec3(0.0f), platform::math::Identity(), nullptr);
}

}  // namespace game
