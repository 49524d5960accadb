#pragma once
// SingletonComponent<T>: a component that exists once in the game and is found through
// T::Instance(world). With IsDontDestroy the first instance survives scene loads and later
// duplicates remove themselves.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeName.h"
#include "platform/core/World.h"

namespace game {

template <class T>
class SingletonComponent : public platform::Behaviour {
 public:
  /// When true, the instance survives scene loads and duplicates destroy their own object.
  bool IsDontDestroy = true;

  /// The scene's instance, cached per World; logs an error and returns nullptr when no active
  /// object carries a T.
  static T* Instance(platform::World& world) {
    auto& cache = world.Service<Cache>();
    if (!cache.instance) cache.instance = world.FindObjectOfType<T>();
    if (!cache.instance) {
      world.GetLog().Error(std::string(platform::TypeNameOf<T>()) +
                           " がアタッチされているGameObjectがシーン内にありません。");
      return nullptr;
    }
    return cache.instance.Get();
  }

 protected:
  /// Creation hook: keep the first instance alive across scene loads, drop duplicates.
  void Awake() override {
    if (!IsDontDestroy) return;
    platform::World& world = GetWorld();
    if (Instance(world) != static_cast<T*>(this)) {
      world.Destroy(GetGameObject());
    } else {
      world.DontDestroyOnLoad(GetGameObject());
    }
  }

 private:
  struct Cache final : platform::WorldService {
    platform::Ref<T> instance;
  };
};

}  // namespace game
