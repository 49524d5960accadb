#pragma once
// ActionExt: call a callback only when it is set.

#include <functional>
#include <utility>

namespace game {

struct ActionExt {
  template <class... Args>
  static void SafeCall(const std::function<void(Args...)>& callback, Args... args) {
    if (callback) callback(std::forward<Args>(args)...);
  }
};

}  // namespace game
