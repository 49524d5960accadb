#include "character/GlobalEvents.h"

#include "platform/core/World.h"

namespace game {

void GameAction::Add(Handler handler) {
  if (!handler) return;
  auto next = m_handlers ? std::make_shared<std::vector<Handler>>(*m_handlers)
                         : std::make_shared<std::vector<Handler>>();
  next->push_back(std::move(handler));
  m_handlers = std::move(next);
}

void GameAction::Add(const GameAction& other) {
  if (!other.m_handlers) return;
  for (const Handler& h : *other.m_handlers) Add(h);
}

void GameAction::operator()(platform::GameObject* target, const std::any& parameter) const {
  const auto handlers = m_handlers;  // keep this view alive even if the action is replaced
  if (!handlers) return;
  for (const Handler& h : *handlers) h(target, parameter);
}

std::vector<GameEvent>& GlobalEvents::Events(platform::World& world) {
  return world.Service<GlobalEventTable>().gameEvents;
}

void GlobalEvents::AddEvent(platform::World& world, const std::string& name, GameAction action) {
  auto& events = Events(world);
  for (GameEvent& e : events) {
    if (e.EventName == name) {
      e.ExecuteEvent.Add(action);
      return;
    }
  }
  events.emplace_back(name, std::move(action));
}

void GlobalEvents::ExecuteEvent(platform::World& world, const std::string& name,
                                platform::GameObject* target, const std::any& parameter) {
  auto& events = Events(world);
  // Walk by index over the entries present at the start: a handler may add entries (or a new
  // scene may empty the table) while this runs; new entries take part from the next call.
  const size_t count = events.size();
  for (size_t i = 0; i < count && i < events.size(); ++i) {
    if (events[i].EventName != name) continue;
    const GameAction action = events[i].ExecuteEvent;  // stable copy of the handler chain
    action(target, parameter);
  }
}

void GlobalEvents::Awake() { Events(GetWorld()).clear(); }

}  // namespace game
