/*
 * Loads the main scene into a world of its own, closes the title with a simulated tap, then lets a
 * caller alternate between asking for the possible actions and applying one. An applied action
 * goes through pointer input, and the world is then stepped until the state key holds still and no
 * timer or extra tween is pending. The same work is written as JSON steps with the frames it took,
 * and targets are kept as paths or screen points rather than pointers. The opening must settle
 * first: it records how many routines and tweens run at rest, and later checks for activity
 * compare against those counts.
 */
#include "app/StageRun.h"

#include <algorithm>

#include "app/FrameClock.h"
#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/rx/FrameStreams.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerGestures.h"
#include "screens/ChangeStagePresenter.h"
#include "screens/TitleView.h"
#include "stage/DragObject.h"
#include "stage/FlagController.h"
#include "stage/ItemList.h"
#include "stage/ItemObject.h"
#include "stage/ItemPopup.h"
#include "stage/StaticObjects.h"

namespace app {

using nlohmann::json;

namespace {

/// Frames a tap waits at least: longer than a stage object's tap throttle, so the next tap
/// on the same object counts.
constexpr int kMinSettleFrames = 36;
/// Frames without a change of the key (and with nothing timed pending) that count as rest.
constexpr int kQuietFrames = 15;
/// Upper bound of one settle or wait, in frames (30 s): a stage that never rests is cut here.
constexpr int kMaxFrames = 1800;
/// The start of a stage rests once what runs has not changed for this long (1 s) ...
constexpr int kSteadyOpeningFrames = 60;
/// ... or after 10 s; what still runs then runs for as long as the stage lives.
constexpr int kMaxOpeningFrames = 600;
/// Moves of a drag from the bar, as a play script makes them.
constexpr int kDragMoves = 10;

// Climbs from the object to its root and puts each parent's name in front, so a Box under Stage
// under Canvas gives "Canvas/Stage/Box". Names alone make the path, which is why siblings of one
// name share it.
std::string PathOf(const platform::GameObject& object) {
  std::string path = object.Name();
  for (platform::Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) {
    path = t->GetGameObject().Name() + "/" + path;
  }
  return path;
}

/// How a script names an object: its path when the path finds it again, else its screen
/// centre (two siblings of one name).
json TargetOf(platform::World& world, const platform::GameObject& object) {
  const std::string path = PathOf(object);
  if (FindByPath(world, path) == &object) return path;
  const platform::Vec2 p = platform::ui::ScreenCenter(object);
  return json::array({p.x, p.y});
}

// Turns a recorded target back into a screen point. A path is looked up at the time of the call,
// so it follows an object that has moved; a missing or inactive object gives nullopt and callers
// then send no pointer input. An array must hold two numbers.
std::optional<platform::Vec2> PointOf(platform::World& world, const json& target) {
  if (target.is_array()) return platform::Vec2(target[0].get<float>(), target[1].get<float>());
  platform::GameObject* object = FindByPath(world, target.get<std::string>());
  if (!object || !object->ActiveInHierarchy()) return std::nullopt;
  return platform::ui::ScreenCenter(*object);
}

// An object whose destruction has been requested counts as gone even while it still reports itself
// active.
bool Shown(const platform::GameObject& object) {
  return object.ActiveInHierarchy() && !object.IsDestroyRequested();
}

// Visits a parent before its children and skips the whole subtree of an object that is being
// destroyed. Inactive objects are visited too. StateKey uses this order to number objects, so
// changing it changes the keys.
template <class F>
void Walk(const platform::GameObject& object, F&& visit) {
  if (object.IsDestroyRequested()) return;
  visit(object);
  for (platform::Transform* child : object.GetTransform().Children()) Walk(child->GetGameObject(), visit);
}

void AddWaitFrames(json& steps, int frames) {
  if (frames > 0) steps.push_back({{"waitFrames", frames}});
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string StageAction::Describe() const {
  switch (kind) {
    case Kind::Tap:
      return "tap " + name;
    case Kind::Drop:
      return "drop item " + std::to_string(itemId) + " on " + name;
    case Kind::Wait:
      break;
  }
  return "wait";
}

json StageAction::ToJson() const {
  // Indexed by the enum's value, so the order here must follow Kind: Tap 0, Drop 1, Wait 2.
  const char* kinds[] = {"tap", "drop", "wait"};
  // The fields are written for every kind, with unused ones left null, empty or 0, because
  // FromJson reads them with at(), which throws on a missing key.
  return {{"kind", kinds[static_cast<int>(kind)]}, {"target", target}, {"from", from}, {"name", name},
          {"item", itemId}};
}

StageAction StageAction::FromJson(const json& j) {
  StageAction a;
  const std::string kind = j.at("kind").get<std::string>();
  // Any word other than "tap" or "drop" is read as a wait.
  a.kind = kind == "tap" ? Kind::Tap : kind == "drop" ? Kind::Drop : Kind::Wait;
  a.target = j.at("target");
  a.from = j.at("from");
  a.name = j.at("name").get<std::string>();
  a.itemId = j.at("item").get<int>();
  return a;
}

// ---------------------------------------------------------------------------------------------

StageRun::StageRun(std::unique_ptr<platform::World> world, int stage) : m_world(std::move(world)), m_stage(stage) {}

// Defined here, where World is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
StageRun::~StageRun() = default;

platform::Result<std::unique_ptr<StageRun>> StageRun::Start(const std::filesystem::path& contentDir, int stage) {
  auto world = std::make_unique<platform::World>();
  if (auto prepared = PrepareWorld(*world, contentDir); !prepared) return platform::MakeError(prepared.Message());
  // A play run's wall clock follows its frames; so does this one, so both see the same game.
  world->Service<FrameClock>();
  if (auto loaded = world->LoadSceneNow("Main"); !loaded) {
    return platform::MakeError("scene 'Main' could not be loaded: " + loaded.Message());
  }
  // The constructor is private, so make_unique cannot be used.
  std::unique_ptr<StageRun> run(new StageRun(std::move(world), stage));
  if (auto started = StartOnStage(*run->m_world, stage); !started) return platform::MakeError(started.Message());
  run->m_world->Step(kFrameSeconds);
  if (!run->StageRoot()) return platform::MakeError("stage " + std::to_string(stage) + " has no template");

  auto* title = run->m_world->FindObjectOfType<game::TitleView>(true);
  platform::ui::Button* start = title ? title->_startButton.Get() : nullptr;
  if (!start) return platform::MakeError("the scene has no title with a start button");
  run->m_opening.push_back({{"expect", {{"stage", stage}}}});
  // The target is written down before the tap, while the button is still as the tap will find it.
  run->m_opening.push_back({{"label", "close the title"}, {"tap", TargetOf(*run->m_world, start->GetGameObject())}});
  platform::ui::Tap(*run->m_world, platform::ui::ScreenCenter(start->GetGameObject()));
  run->m_world->Step(kFrameSeconds);
  // The tap's own frame above is not part of this wait. SettleOpening also sets the baselines, so
  // it has to run before the caller gets the run.
  AddWaitFrames(run->m_opening, run->SettleOpening());
  return run;
}

game::IngameManager* StageRun::Manager() const { return m_world->FindObjectOfType<game::IngameManager>(true); }

// Takes the first child of the stage layer that is not being destroyed, so an old template still
// attached during a change of stage is passed over. Null when there is no presenter, layer or such
// child.
platform::GameObject* StageRun::StageRoot() const {
  auto* presenter = m_world->FindObjectOfType<game::ChangeStagePresenter>(true);
  platform::GameObject* layer = presenter ? presenter->_stageLayer.Get() : nullptr;
  if (!layer) return nullptr;
  for (platform::Transform* child : layer->GetTransform().Children()) {
    if (!child->GetGameObject().IsDestroyRequested()) return &child->GetGameObject();
  }
  return nullptr;
}

// Without a manager the status reads as PLAY, so code that must tell the two apart has to check
// Manager() itself, as Actions does.
game::IngameManager::GameStatus StageRun::Status() const {
  const game::IngameManager* manager = Manager();
  return manager ? manager->Status.Value() : game::IngameManager::GameStatus::PLAY;
}

// Builds the key from left to right: status, flags, extra routines, slots, then one group per
// object in walk order. With status value 0, flags 5 and two routines above the baseline it begins
// "0:5:2:". Without a manager the key is empty.
std::string StageRun::StateKey() const {
  std::string key;
  game::IngameManager* manager = Manager();
  if (!manager) return key;
  key += std::to_string(static_cast<int>(manager->Status.Value())) + ":" +
         std::to_string(manager->Flags().Value()) + ":";
  // What is under way (a walk, an animation waited for) tells apart stages that look alike.
  const size_t routines = m_world->Service<platform::RoutineScheduler>().RunningCount();
  // The counts are unsigned, so the comparison comes first: a baseline of 3 with 2 running gives 0
  // instead of wrapping to a huge number.
  key += std::to_string(routines > m_baseRoutines ? routines - m_baseRoutines : 0) + ":";
  // Slots by the item's place in the stage, so two items of one id stay apart.
  std::vector<const platform::GameObject*> order;
  if (const platform::GameObject* root = StageRoot()) {
    Walk(*root, [&](const platform::GameObject& o) { order.push_back(&o); });
  }
  auto& slots = manager->GetItemList();
  for (size_t i = 0; i < slots.Count(); ++i) {
    const game::ItemObject* item = manager->IsSlotEmpty(static_cast<int>(i)) ? nullptr : slots[i].Get();
    // The third object of the walk is written as "2". An empty slot and an item not found under
    // the stage root both give "-".
    const auto at = item ? std::find(order.begin(), order.end(), &item->GetGameObject()) : order.end();
    key += at == order.end() ? "-" : std::to_string(at - order.begin());
    key += ",";
  }
  for (const platform::GameObject* o : order) {
    key += o->ActiveSelf() ? '1' : '0';
    if (const auto* statics = o->GetComponent<game::StaticObjects>()) {
      key += '[';
      // With TouchCountMax 3, counts of 4, 5 and 9 all write 4, so repeated taps on a finished
      // entry do not make new states. The letter or dot after the number also ends it, as in "4a".
      for (const auto& entry : statics->Objects) {
        // Taps past the count that completes the action all act alike.
        key += std::to_string(std::min(entry.TouchCount, entry.TouchCountMax + 1));
        key += entry.IsAction ? 'a' : '.';
      }
      key += ']';
    }
    // The closing character carries a fact of its own: two records with the first done give "{d.}"
    // while CanLaunchEvent is true and "{d.!" while it is false.
    if (const auto* controller = o->GetComponent<game::FlagController>()) {
      key += '{';
      for (const auto& info : controller->FlagInfos) key += info.IsDone ? 'd' : '.';
      key += controller->CanLaunchEvent ? '}' : '!';
    }
    // Child counts keep the nesting apart where the digits alone would agree: for plain active
    // objects, a root with two leaves gives "1(211" and a chain of three gives "1(11(11".
    if (const size_t children = o->GetTransform().ChildCount()) key += '(' + std::to_string(children);
  }
  return key;
}

// Looks for the first done record whose State equals the current status. When there is no
// controller or no such record, the status's own name is returned.
std::string StageRun::EndingLabel() const {
  const auto status = Status();
  if (status == game::IngameManager::GameStatus::PLAY) return {};
  const platform::GameObject* root = StageRoot();
  const auto* controller = root ? root->GetComponentInChildren<game::FlagController>(true) : nullptr;
  if (controller) {
    for (const auto& info : controller->FlagInfos) {
      if (info.State == status && info.IsDone) return info.Label;
    }
  }
  return game::IngameManager::ToString(status);
}

// Timers have no baseline, so a single pending one counts; tweens and routines count only above
// what the opening left running.
bool StageRun::Busy() const {
  if (m_world->Service<platform::FrameStreams>().PendingTimerCount() > 0) return true;
  return m_world->Service<platform::Tweens>().RunningCount() > m_baseTweens ||
         m_world->Service<platform::RoutineScheduler>().RunningCount() > m_baseRoutines;
}

// The key must stay the same for kQuietFrames in a row. With minFrames 35 and no change it returns
// 35; if the key last changes at frame 40, it returns 55 at the earliest. At kMaxFrames it returns
// even though the stage is not at rest.
int StageRun::Settle(int minFrames) {
  auto& streams = m_world->Service<platform::FrameStreams>();
  auto& tweens = m_world->Service<platform::Tweens>();
  std::string last = StateKey();
  int quiet = 0;
  int frames = 0;
  while (frames < kMaxFrames) {
    m_world->Step(kFrameSeconds);
    ++frames;
    std::string key = StateKey();
    if (key != last) {
      last = std::move(key);
      quiet = 0;
    } else {
      ++quiet;
    }
    // Running routines do not hold this loop open. Busy still reports them, so Actions can offer a
    // wait for what they will do.
    const bool timed = streams.PendingTimerCount() > 0 || tweens.RunningCount() > m_baseTweens;
    if (frames >= minFrames && quiet >= kQuietFrames && !timed) break;
  }
  return frames;
}

int StageRun::SettleOpening() {
  auto& routines = m_world->Service<platform::RoutineScheduler>();
  auto& tweens = m_world->Service<platform::Tweens>();
  auto& streams = m_world->Service<platform::FrameStreams>();
  int frames = 0;
  int steady = 0;
  size_t lastRoutines = routines.RunningCount();
  size_t lastTweens = tweens.RunningCount();
  while (frames < kMaxOpeningFrames) {
    m_world->Step(kFrameSeconds);
    ++frames;
    const size_t r = routines.RunningCount();
    const size_t t = tweens.RunningCount();
    const bool timed = streams.PendingTimerCount() > 0;
    // A pending timer restarts the count, since timers are not covered by a baseline.
    steady = (r == lastRoutines && t == lastTweens && !timed) ? steady + 1 : 0;
    lastRoutines = r;
    lastTweens = t;
    if (frames >= kMinSettleFrames && steady >= kSteadyOpeningFrames) break;
  }
  // Taken from the last frame stepped, also when the limit cut the loop. If two looping tweens are
  // left, the baseline is 2 and a third makes the stage busy.
  m_baseRoutines = lastRoutines;
  m_baseTweens = lastTweens;
  return frames;
}

// At least one frame is stepped, because the first comparison is with the key just taken. The
// change may be a routine ending, as the key includes their number.
int StageRun::WaitForChange() {
  const std::string before = StateKey();
  int frames = 0;
  while (frames < kMaxFrames && StateKey() == before) {
    m_world->Step(kFrameSeconds);
    ++frames;
  }
  return frames;
}

// The step is recorded and the frame stepped even when the target gives no point, so the written
// steps keep the same frame count as the run.
void StageRun::Tap(const json& target, const std::string& label, json& steps) {
  json step = {{"tap", target}};
  if (!label.empty()) step["label"] = label;
  steps.push_back(step);
  if (const auto point = PointOf(*m_world, target)) platform::ui::Tap(*m_world, *point);
  m_world->Step(kFrameSeconds);  // the tap's own frame, as a play script steps it
  // The tap's frame plus at least 35 more makes the 36 of kMinSettleFrames.
  AddWaitFrames(steps, Settle(kMinSettleFrames - 1));
}

void StageRun::ClosePopups(json& steps) {
  auto* popup = m_world->FindObjectOfType<game::ItemPopup>(true);
  if (!popup) return;
  // Each pass taps once and settles, then looks again whether the pop-up is shown. The bound ends
  // the loop if it stays open after kSlotCount taps.
  for (int i = 0; i < game::IngameManager::kSlotCount && Shown(popup->GetGameObject()); ++i) {
    platform::ui::Button* button = popup->_button.Get();
    if (!button || !Shown(button->GetGameObject())) return;
    Tap(TargetOf(*m_world, button->GetGameObject()), "close the item pop-up", steps);
  }
}

std::vector<StageAction> StageRun::Actions() const {
  std::vector<StageAction> actions;
  game::IngameManager* manager = Manager();
  const platform::GameObject* root = StageRoot();
  if (!manager || !root || manager->Status.Value() != game::IngameManager::GameStatus::PLAY) return actions;
  // Waiting first: of two equally short ways, the one that lets the stage play out reads best.
  if (Busy()) actions.push_back({StageAction::Kind::Wait, nullptr, nullptr, "", 0});

  // Gathered once, because taps and the drops of each slot go over the same objects.
  std::vector<const platform::GameObject*> shown;
  Walk(*root, [&](const platform::GameObject& o) {
    if (Shown(o)) shown.push_back(&o);
  });
  for (const platform::GameObject* o : shown) {
    const auto* statics = o->GetComponent<game::StaticObjects>();
    // An item takes taps by itself; an object with StaticObjects needs at least one entry with
    // IsTouchEvent.
    const bool tappable = o->GetComponent<game::ItemObject>() ||
                          (statics && std::any_of(statics->Objects.begin(), statics->Objects.end(),
                                                  [](const auto& e) { return e.IsTouchEvent; }));
    if (tappable) actions.push_back({StageAction::Kind::Tap, TargetOf(*m_world, *o), nullptr, o->Name(), 0});
  }

  const game::ItemList* bar = manager->_itemListView.Get();
  for (int i = 0; bar && i < game::IngameManager::kSlotCount; ++i) {
    // The manager's slots and the bar's views are separate lists, so a slot without a view is
    // skipped before it is indexed.
    if (manager->IsSlotEmpty(i) || static_cast<size_t>(i) >= bar->_items.size()) continue;
    const game::DragObject* slot = bar->_items[static_cast<size_t>(i)].Get();
    const game::ItemObject* item = manager->GetItemList()[static_cast<size_t>(i)].Get();
    if (!slot || !item || !Shown(slot->GetGameObject())) continue;
    const json from = TargetOf(*m_world, slot->GetGameObject());
    for (const platform::GameObject* o : shown) {
      const auto* statics = o->GetComponent<game::StaticObjects>();
      // Several entries for the same item on one object still give one drop. Two held items of one
      // id give separate drops, told apart by their slot.
      if (!statics || std::none_of(statics->Objects.begin(), statics->Objects.end(),
                                   [&](const auto& e) { return e.UnlockedItemId == item->Id(); })) {
        continue;
      }
      actions.push_back({StageAction::Kind::Drop, TargetOf(*m_world, *o), from, o->Name(), item->Id()});
    }
  }
  return actions;
}

void StageRun::Apply(const StageAction& action, json& steps) {
  switch (action.kind) {
    case StageAction::Kind::Tap:
      Tap(action.target, action.Describe(), steps);
      break;
    case StageAction::Kind::Drop: {
      steps.push_back({{"label", action.Describe()},
                       {"drag", {{"from", action.from}, {"to", action.target}, {"steps", kDragMoves}}}});
      const auto from = PointOf(*m_world, action.from);
      const auto to = PointOf(*m_world, action.target);
      // Both ends must be found on screen; otherwise no drag is made, though its step and the
      // frames after it remain.
      if (from && to) platform::ui::Drag(*m_world, *from, *to, kDragMoves);
      m_world->Step(kFrameSeconds);
      AddWaitFrames(steps, Settle(kMinSettleFrames - 1));
      break;
    }
    case StageAction::Kind::Wait: {
      // Kept as a statement of its own so the wait for a change runs before Settle. A change after
      // 40 frames followed by 15 quiet ones is written as a single wait of 55.
      const int waited = WaitForChange();
      json step = {{"label", "wait"}, {"waitFrames", waited + Settle(1)}};
      steps.push_back(step);
      break;
    }
  }
  // Runs after every kind of action and appends its taps to the same steps, so one action may
  // record more than one tap.
  ClosePopups(steps);
}

}  // namespace app
