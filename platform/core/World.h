#pragma once
// World: everything a game engine keeps globally, owned in one place so that every test can
// build a fresh one. It owns the scene objects, time, the log, the random generator, the wall
// clock and the services (physics, routines, input...), and runs the frame.
//
// One frame (Step), in order:
//  1. time; 2. start phase (first-enable hooks); 3. physics steps as owed at the fixed step,
//  each: FixedUpdate hooks, physics animators, simulation, contacts, end-of-step routines;
//  4. input; 5. Update hooks, per-frame streams; 6. routines, then one-shot timers;
//  7. animators; 8. LateUpdate hooks; 9. render; 10. end-of-frame routines, destructions,
//  then a requested scene load.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Clock.h"
#include "platform/core/SlotList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Result.h"
#include "platform/core/Time.h"
#include "platform/core/WorldService.h"

namespace platform {

struct WorldOptions {
  uint64_t seed = 0;
  /// Wall clock; the system clock when empty.
  std::shared_ptr<Clock> clock;
};

class World {
 public:
  /// Builds a scene: given a scene name, checks everything it needs and returns a function that
  /// creates the scene's objects, or an error (then nothing is unloaded).
  using SceneLoader = std::function<Result<std::function<void(World&)>>(World&, const std::string&)>;

  static constexpr int kPersistentScene = 0;

  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects.
  /// Create an active object under `parent` (a root of the active scene when null). With
  /// `deferHooks`, components added to it run no hooks until ActivateTree (content loading
  /// builds a whole tree first, then wakes it).
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr,
                           bool deferHooks = false);
  /// Run the creation and enable hooks that objects created with `deferHooks` still owe,
  /// parents before children.
  void ActivateTree(GameObject& root);
  /// Destroy at the end of the frame (with its children).
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  /// Destroy now. For the engine's own teardown; game code uses Destroy.
  void DestroyImmediate(GameObject& object);
  /// Keep the object's root alive across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // Lookups. Destroyed objects are skipped; creation order.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& go : m_objects) {
      if (!go || !(includeInactive || go->ActiveInHierarchy())) continue;
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : m_objects) {
      if (!go || !(includeInactive || go->ActiveInHierarchy())) continue;
      for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  /// First active object with the tag (indexed: cost grows with the tag's objects only).
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  /// Number of objects with the tag, active or not.
  size_t TagCount(const std::string& tag) const;
  /// First active object with the name, or a '/'-path from a root ("Canvas/Start").
  GameObject* Find(std::string_view nameOrPath) const;
  /// Root objects in sibling order, all scenes.
  const std::vector<Transform*>& Roots() const { return m_roots; }
  size_t ObjectCount() const;

  // Scenes.
  void SetSceneLoader(SceneLoader loader) { m_sceneLoader = std::move(loader); }
  /// Replace the loaded scenes by the named one at the end of this frame.
  void LoadScene(std::string name) { m_pendingScene = std::move(name); }
  /// Replace the loaded scenes now. On error nothing is unloaded.
  Result<void> LoadSceneNow(const std::string& name);
  const std::string& ActiveSceneName() const { return m_activeSceneName; }
  int ActiveSceneHandle() const { return m_activeScene; }

  // The frame.
  /// Advance one frame of `realDeltaSeconds` of wall time.
  void Step(float realDeltaSeconds);
  /// Advance `frames` frames of `realDeltaSeconds` each.
  void StepFrames(int frames, float realDeltaSeconds = 1.0f / 60.0f);
  /// Advance frames until `seconds` of scaled time have passed.
  void StepSeconds(double seconds, float realDeltaSeconds = 1.0f / 60.0f);

  Time& GetTime() { return m_time; }
  const Time& GetTime() const { return m_time; }
  Log& GetLog() { return m_log; }
  Random& GetRandom() { return m_random; }
  const Clock& GetClock() const { return *m_clock; }
  void SetClock(std::shared_ptr<Clock> clock);

  /// The service of type T, created on first use (T is built from World& when it can be).
  template <class T>
  T& Service() {
    static_assert(std::is_base_of_v<WorldService, T>);
    if (T* existing = FindService<T>()) return *existing;
    std::unique_ptr<T> made;
    if constexpr (std::is_constructible_v<T, World&>) {
      made = std::make_unique<T>(*this);
    } else {
      made = std::make_unique<T>();
    }
    T& ref = *made;
    m_serviceIndex.emplace(std::type_index(typeid(T)), m_services.size());
    m_serviceTypes.push_back(&typeid(T));
    m_services.push_back(std::move(made));
    AddToDispatchOrder(ref);
    return ref;
  }
  template <class T>
  T* FindService() const {
    // Asked for many times a frame: a scan for the very type record first (a few compares),
    // the table by name for a type whose record is another copy of it.
    for (size_t i = 0; i < m_serviceTypes.size(); ++i) {
      if (m_serviceTypes[i] == &typeid(T)) return static_cast<T*>(m_services[i].get());
    }
    auto it = m_serviceIndex.find(std::type_index(typeid(T)));
    return it == m_serviceIndex.end() ? nullptr : static_cast<T*>(m_services[it->second].get());
  }

  /// Changes whenever an object is made or a component is added to or removed from any
  /// object: lets others keep what they found among components for as long as it holds.
  uint64_t ComponentsVersion() const { return m_lastComponentsVersion; }
  /// Changes only when a behaviour is added to or removed from any object: what was found among
  /// behaviours (listeners of some kind) holds for as long as it stays, whatever else comes and goes.
  uint64_t BehavioursVersion() const { return m_behavioursVersion; }
  /// Changes whenever a Transform is given another parent (Transform::SetParent).
  uint64_t HierarchyVersion() const { return m_hierarchyVersion; }

  /// Increases whenever a transform is written; lets physics skip syncing when nothing moved.
  uint64_t TransformEpoch() const { return m_transformEpoch; }
  /// Whether this World's frames are drawn (a window, a screenshot, a render test). Work that
  /// only shows, such as a figure's parts placed on its bones or a shadow laid on the ground,
  /// skips the frames nobody draws; whoever draws sets this before the frames it draws.
  bool Drawn() const { return m_drawn; }
  void SetDrawn(bool drawn) { m_drawn = drawn; }

  /// The transform epoch of the last write to a watched Transform or one above it
  /// (Transform::Watch), or of a change that may have moved any of them.
  uint64_t WatchedTransformEpoch() const { return m_watchedTransformEpoch; }
  /// Counts as a change to every Transform, watched or not. Returns the new epoch.
  uint64_t MarkTransformsChanged() { return MarkTransformChanged(true); }
  /// The watched Transforms (Transform::Watch, or one below them watched) written since the
  /// last ClearMovedTransforms(), each once, in order of their last listing; a destroyed one
  /// (and a gap) is left as null. Writing a Transform moves its whole subtree. The physics
  /// world reads and clears it, so that it looks only at what moved.
  std::span<Transform* const> MovedTransforms() const { return MovedTransforms(kPhysicsMoveReader); }
  void ClearMovedTransforms() { ClearMovedTransforms(kPhysicsMoveReader); }
  /// Other mirrors of watched Transforms read the same list through a reader of their own, each
  /// seeing what was written since its own last clear. A new reader sees what is written from
  /// now on; a reader that is no longer read must be closed, or the list keeps growing.
  size_t OpenMoveReader();
  void CloseMoveReader(size_t reader);
  std::span<Transform* const> MovedTransforms(size_t reader) const;
  void ClearMovedTransforms(size_t reader);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  std::vector<Transform*>& RootList() { return m_roots; }
  uint64_t NextObjectId() { return ++m_lastObjectId; }
  uint64_t NextComponentsVersion() { return ++m_lastComponentsVersion; }
  void ListMoved(Transform& transform);
  void ForgetMoved(Transform& transform);
  void TrimMovedTransforms();
  uint64_t MarkTransformChanged(bool watched) {
    ++m_transformEpoch;
    if (watched) m_watchedTransformEpoch = m_transformEpoch;
    return m_transformEpoch;
  }

  // Lifecycle plumbing called by GameObject and Component.
  void OnComponentAttached(Component& component);
  void WakeComponent(Component& component);
  void NotifyEnable(Component& component);
  void NotifyDisable(Component& component);
  void OnObjectDeactivated(GameObject& object);
  void OnObjectActivated(GameObject& object);
  void OnTagChanged(GameObject& object, const std::string& oldTag);
  void QueueStart(Behaviour& behaviour);

  // Frame steps.
  void BeginFrame(float realDelta);
  void RunStartPhase();
  void RunPhysicsSteps();
  void RunPhysicsStep();
  /// Runs `hook` on every started, active and enabled behaviour of that hook's walk (`walk`:
  /// Behaviour::kUpdateWalk...), dropping those found to have the empty one.
  void RunHook(void (Behaviour::*hook)(), size_t walk);
  void Dispatch(FramePhase phase);
  void AddToDispatchOrder(WorldService& service);
  void ProcessDestructions();
  void ProcessSceneLoad();

  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void UnloadScenes();
  void Compact();

  Time m_time;
  Log m_log;
  Random m_random;
  std::shared_ptr<Clock> m_clock;

  std::vector<std::unique_ptr<GameObject>> m_objects;
  std::vector<Transform*> m_roots;
  // By hook (FixedUpdate, Update, LateUpdate): the behaviours that may have it, in the order
  // they were added. One found to have the empty hook leaves that walk; a destroyed one leaves
  // all three (a null until the next compaction).
  std::vector<Behaviour*> m_hookWalks[Behaviour::kHookCount];
  std::vector<Ref<Behaviour>> m_startQueue;
  std::vector<Ref<GameObject>> m_destroyQueue;
  std::vector<Ref<Component>> m_componentDestroyQueue;
  struct TagSlot {
    static size_t& Get(GameObject& object);
  };
  using TagList = SlotList<GameObject*, TagSlot>;
  std::unordered_map<std::string, TagList> m_tags;
  bool m_needsCompaction = false;
  uint64_t m_lastObjectId = 0;
  uint64_t m_lastComponentsVersion = 0;
  uint64_t m_behavioursVersion = 0;
  uint64_t m_hierarchyVersion = 0;
  uint64_t m_transformEpoch = 0;
  uint64_t m_watchedTransformEpoch = 0;
  // The moved list of every reader at once: each reader has read up to its cursor. A Transform
  // is listed once; written again after some reader has passed its entry, it moves to the end
  // (its old entry becomes a gap), so every reader still sees it once.
  static constexpr size_t kPhysicsMoveReader = 0;
  static constexpr size_t kClosedReader = ~size_t{0};
  std::vector<Transform*> m_movedTransforms;
  // By reader: kClosedReader when closed. The physics world's reader opens with its first
  // clear, so a World without physics keeps nothing for it.
  std::vector<size_t> m_moveCursors{kClosedReader};
  size_t m_movePassed = 0;                // the furthest cursor
  size_t m_moveGaps = 0;                  // null entries in m_movedTransforms
  bool m_drawn = false;

  SceneLoader m_sceneLoader;
  std::string m_pendingScene;
  std::string m_activeSceneName;
  int m_activeScene = 1;
  int m_lastScene = 1;

  // Owned in creation order (teardown runs in reverse); dispatched by ServiceOrder.
  std::vector<std::unique_ptr<WorldService>> m_services;
  std::vector<std::pair<ServiceOrder, WorldService*>> m_dispatchOrder;
  std::unordered_map<std::type_index, size_t> m_serviceIndex;
  std::vector<const std::type_info*> m_serviceTypes;  // of m_services, place for place
  bool m_tearingDown = false;
};

}  // namespace platform
