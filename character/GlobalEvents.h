#pragma once
// Named events that loosely coupled parts of the character send each other without holding
// references: "Damage", "Restart", "RestoreHealth" and the animation events the clips raise.
// The table belongs to the World; a GlobalEvents component in a scene empties it when it is
// created, so every scene starts with only the handlers its own components register.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/WorldService.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace game {

/// A chain of handlers taking (target object or none, parameter or none), run in the order
/// they were added.
class GameAction {
 public:
  using Handler = std::function<void(platform::GameObject* target, const std::any& parameter)>;

  GameAction() = default;
  GameAction(Handler handler) { Add(std::move(handler)); }  // NOLINT: a handler is an action

  /// Chain `handler` after the ones already there.
  void Add(Handler handler);
  void Add(const GameAction& other);
  /// Run every handler. Handlers added while this runs take part from the next call.
  void operator()(platform::GameObject* target, const std::any& parameter) const;
  bool Empty() const { return !m_handlers || m_handlers->empty(); }

 private:
  // Shared and never modified in place, so a running call keeps a stable view.
  std::shared_ptr<const std::vector<Handler>> m_handlers;
};

struct GameEvent {
  GameEvent(std::string name, GameAction action)
      : EventName(std::move(name)), ExecuteEvent(std::move(action)) {}
  std::string EventName;
  GameAction ExecuteEvent;
};

/// The World's table of named events.
class GlobalEventTable final : public platform::WorldService {
 public:
  std::vector<GameEvent> gameEvents;
};

class GlobalEvents : public platform::Behaviour {
 public:
  /// Register `action` under `name`: chained after the first entry of that name, or a new entry.
  static void AddEvent(platform::World& world, const std::string& name, GameAction action);
  /// Run the handlers of every entry named `name`; a name without entry does nothing.
  static void ExecuteEvent(platform::World& world, const std::string& name,
                           platform::GameObject* target, const std::any& parameter = {});
  static std::vector<GameEvent>& Events(platform::World& world);

 protected:
  /// Creation hook: the scene starts with an empty table.
  void Awake() override;
};

}  // namespace game
