/*
 * Owns the scene's objects and services, runs the frame and carries each component from waking to
 * destruction. Step sets the order of a frame: starts, physics steps, hooks and service phases,
 * then queued destructions and last a pending scene load. Objects and behaviours that go leave
 * null entries in the lists, so walks by index stay valid; Compact closes those holes once the
 * destructions are done. Destroy only queues, while DestroyObjectNow and DestroyComponentNow do
 * the work. A separate list of moved Transforms serves several readers, each with its own cursor
 * into it.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace platform {

World::World(WorldOptions options)
    : m_random(options.seed),
      m_clock(options.clock ? std::move(options.clock) : std::make_shared<SystemClock>()) {}

World::~World() {
  m_tearingDown = true;
  // Tear down scene objects first (their hooks may still talk to services), roots in
  // reverse creation order, then the services in reverse creation order.
  while (!m_roots.empty()) {
    // Each call takes the root out of m_roots, which is what ends this loop; roots that a hook
    // creates meanwhile are destroyed too.
    DestroyObjectNow(m_roots.back()->GetGameObject());
  }
  m_objects.clear();
  // The order holds plain pointers to the services, so it is emptied before they go.
  m_dispatchOrder.clear();
  while (!m_services.empty()) m_services.pop_back();
}

// A null clock is ignored, so m_clock keeps pointing at the one set by the constructor or an
// earlier call.
void World::SetClock(std::shared_ptr<Clock> clock) {
  if (clock) m_clock = std::move(clock);
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& World::CreateObject(std::string name, Transform* parent, bool deferHooks) {
  m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& go = *m_objects.back();
  // The slot lets DestroyObjectNow reach the owning pointer without a search; Compact renumbers
  // it.
  go.m_slot = m_objects.size() - 1;
  // While this is set, attached components are not woken; ActivateTree clears it and wakes them.
  go.m_hooksDeferred = deferHooks;
  m_tags[go.m_tag].PushBack(&go);
  if (parent) {
    // Linked directly, not through SetParent: a new object has no world pose to keep, and no
    // parent change is reported.
    go.m_transform->m_parent = parent;
    parent->m_children.push_back(go.m_transform);
    go.m_scene = parent->GetGameObject().m_scene;
    go.m_activeInHierarchy = parent->GetGameObject().m_activeInHierarchy;
  } else {
    m_roots.push_back(go.m_transform);
    go.m_scene = m_activeScene;
  }
  MarkTransformsChanged();
  return go;
}

// Wakes a tree built with deferred hooks, parents before children and siblings in order. The
// deferred flag is cleared on the whole tree before the first Awake, so a component that a hook
// attaches to an object further on wakes at once and is skipped here later.
void World::ActivateTree(GameObject& root) {
  // Collect the tree first: hooks may create or re-parent objects.
  std::vector<Ref<GameObject>> order;
  std::vector<Transform*> stack{&root.GetTransform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& go = t->GetGameObject();
    // An object that is not deferred ends the descent: nothing below it is visited.
    if (!go.m_hooksDeferred) continue;
    go.m_hooksDeferred = false;
    order.emplace_back(&go);
    // Pushed in reverse because the stack pops the last one first: for children A, B it pushes B
    // then A, and A comes out first.
    for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back(*it);
  }
  for (const Ref<GameObject>& ref : order) {
    // An earlier hook may have destroyed or deactivated this object since it was collected.
    GameObject* go = ref.Get();
    if (!go || !go->ActiveInHierarchy()) continue;
    // The size and the active state are read again each turn, since an Awake may add components or
    // deactivate the object.
    for (size_t i = 0; i < go->m_components.size() && go->ActiveInHierarchy(); ++i) {
      Component& c = *go->m_components[i];
      if (!c.m_awoken && !c.m_destroyRequested) WakeComponent(c);
    }
  }
}

void World::OnComponentAttached(Component& component) {
  if (component.m_isBehaviour) {
    ++m_behavioursVersion;
    auto& b = static_cast<Behaviour&>(component);
    for (size_t k = 0; k < Behaviour::kHookCount; ++k) {
      // A new behaviour joins every walk and keeps its index in each; RunHook drops it from those
      // whose hook turns out to be empty.
      b.m_hookSlots[k] = m_hookWalks[k].size();
      m_hookWalks[k].push_back(&b);
    }
  }
  // Services hear of the component before its Awake runs. The walk is by index so that a service
  // created meanwhile does not break it.
  for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->OnComponentAttached(component);
  GameObject& go = component.GetGameObject();
  if (!go.m_hooksDeferred && go.ActiveInHierarchy()) WakeComponent(component);
}

void World::WakeComponent(Component& component) {
  // Set before the call, so that nothing Awake triggers can wake the component a second time.
  component.m_awoken = true;
  component.Awake();
  // Awake may have disabled the component, deactivated its object or already led to its OnEnable;
  // in those cases no enable follows here.
  if (component.IsAlive() && component.m_enabled && component.GetGameObject().ActiveInHierarchy() &&
      !component.m_enableNotified) {
    NotifyEnable(component);
  }
}

// m_enableNotified pairs the hooks: OnEnable and OnDisable alternate, and a repeated call does
// nothing. It changes before the hook runs, so a disable from inside OnEnable still gets its
// OnDisable.
void World::NotifyEnable(Component& component) {
  if (component.m_enableNotified) return;
  component.m_enableNotified = true;
  component.OnEnable();
  if (component.m_isBehaviour) QueueStart(static_cast<Behaviour&>(component));
}

void World::NotifyDisable(Component& component) {
  if (!component.m_enableNotified) return;
  component.m_enableNotified = false;
  component.OnDisable();
}

// Start runs once in a behaviour's life, and m_startQueued keeps one that is switched off and on
// within a frame from being queued twice.
void World::QueueStart(Behaviour& behaviour) {
  if (behaviour.m_started || behaviour.m_startQueued) return;
  behaviour.m_startQueued = true;
  m_startQueue.emplace_back(&behaviour);
}

void World::OnObjectDeactivated(GameObject& object) {
  for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->OnObjectDeactivated(object);
}

void World::OnObjectActivated(GameObject& object) {
  for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->OnObjectActivated(object);
}

void World::OnTagChanged(GameObject& object, const std::string& oldTag) {
  auto it = m_tags.find(oldTag);
  // This must come before PushBack: an object has a single tag index. Were it at 5 in the old list
  // and pushed first into a list of 2, its index would become 2 and Take would look in the wrong
  // place.
  if (it != m_tags.end()) it->second.Take(object);
  m_tags[object.m_tag].PushBack(&object);
  m_needsCompaction = true;  // the old list has a hole
  for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->OnTagChanged(object, oldTag);
}

// Marks and queues only; the object lives on until ProcessDestructions at the end of the frame.
// Further requests are ignored.
void World::Destroy(GameObject& object) {
  if (object.m_destroyRequested) return;
  object.m_destroyRequested = true;
  m_destroyQueue.emplace_back(&object);
}

void World::Destroy(Component& component) {
  // The rest of the object relies on its Transform, which DestroyObjectNow keeps until last.
  if (&component == &component.GetGameObject().GetTransform()) {
    m_log.Error("A Transform cannot be destroyed on its own; destroy its GameObject instead.");
    return;
  }
  if (component.m_destroyRequested) return;
  component.m_destroyRequested = true;
  m_componentDestroyQueue.emplace_back(&component);
}

// Works at once, without the queue. If the object was queued as well, its Ref is empty by the time
// the queue is handled.
void World::DestroyImmediate(GameObject& object) { DestroyObjectNow(object); }

void World::DontDestroyOnLoad(GameObject& object) {
  // The whole tree is marked from its root, because UnloadScenes looks only at the scene of the
  // roots.
  Transform& root = object.GetTransform().Root();
  std::vector<Transform*> stack{&root};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->GetGameObject().m_scene = kPersistentScene;
    for (Transform* c : t->Children()) stack.push_back(c);
  }
}

void World::DestroyComponentNow(Component& component) {
  if (!component.IsAlive()) return;
  GameObject& go = component.GetGameObject();
  // A component that never woke gets neither OnDisable nor OnDestroy, but services still hear that
  // it goes.
  if (component.m_awoken) {
    NotifyDisable(component);
    component.OnDestroy();
  }
  for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->OnComponentDestroyed(component);
  if (component.m_isBehaviour) {
    ++m_behavioursVersion;
    auto& b = static_cast<Behaviour&>(component);
    for (size_t k = 0; k < Behaviour::kHookCount; ++k) {
      if (b.m_hookSlots[k] < m_hookWalks[k].size()) m_hookWalks[k][b.m_hookSlots[k]] = nullptr;
      b.m_hookSlots[k] = Behaviour::kNotWalked;
    }
    m_needsCompaction = true;
  }
  auto& list = go.m_components;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
  // Erasing the owning pointer ends the component, so its object was fetched above and the
  // component is not touched after this.
  if (it != list.end()) list.erase(it);
  go.m_componentsVersion = NextComponentsVersion();
}

// Keeps a Transform in the list at most once. With m_movePassed at 10, one in slot 12 stays, while
// one in slot 4 leaves a null there and goes to the end, where the readers that had passed it see
// it again.
void World::ListMoved(Transform& t) {
  if (t.m_movedSlot != Transform::kNotMoved) {
    if (t.m_movedSlot >= m_movePassed) return;  // no reader has passed it: all will see it there
    m_movedTransforms[t.m_movedSlot] = nullptr;
    ++m_moveGaps;
  }
  t.m_movedSlot = m_movedTransforms.size();
  m_movedTransforms.push_back(&t);
}

// Called when a Transform is destroyed, so that the list keeps no pointer to it.
void World::ForgetMoved(Transform& t) {
  if (t.m_movedSlot == Transform::kNotMoved) return;
  m_movedTransforms[t.m_movedSlot] = nullptr;
  t.m_movedSlot = Transform::kNotMoved;
  ++m_moveGaps;
}

size_t World::OpenMoveReader() {
  // The search skips the first cursor, which is never handed out; a closed one is reused before
  // the list of cursors grows, so the other readers keep their numbers.
  auto closed = std::find(m_moveCursors.begin() + 1, m_moveCursors.end(), kClosedReader);
  if (closed == m_moveCursors.end()) closed = m_moveCursors.insert(closed, kClosedReader);
  *closed = m_movedTransforms.size();
  // The new reader starts at the end and so has passed all entries: a listed Transform written
  // from now on must be listed again for it to be seen.
  m_movePassed = m_movedTransforms.size();
  return static_cast<size_t>(closed - m_moveCursors.begin());
}

void World::CloseMoveReader(size_t reader) {
  if (reader == kPhysicsMoveReader || reader >= m_moveCursors.size()) return;
  m_moveCursors[reader] = kClosedReader;
  // The closed reader may have been the one holding old entries back.
  TrimMovedTransforms();
}

// What this reader has not yet read, in order of listing. Entries can be null where a Transform
// was listed again or destroyed, and the span holds only until the list next changes.
std::span<Transform* const> World::MovedTransforms(size_t reader) const {
  const size_t from = std::min(m_moveCursors.at(reader), m_movedTransforms.size());
  return std::span<Transform* const>(m_movedTransforms).subspan(from);
}

void World::ClearMovedTransforms(size_t reader) {
  m_moveCursors.at(reader) = m_movedTransforms.size();
  m_movePassed = m_movedTransforms.size();
  TrimMovedTransforms();
}

// Drops the entries that every open reader has passed and closes the gaps, moving cursors and
// slots together so that comparisons between them stay true.
void World::TrimMovedTransforms() {
  size_t least = m_movedTransforms.size();
  for (size_t cursor : m_moveCursors) least = std::min(least, cursor);
  // What every reader has read goes once it is much of the list, and so do the gaps.
  const size_t size = m_movedTransforms.size();
  // Rewriting waits until it removes at least half the list, which keeps its cost per entry small:
  // with 64 entries read, a list of 100 is trimmed and one of 200 is not.
  const bool much = least >= 64 && 2 * least >= size;
  const bool gappy = m_moveGaps >= 64 && 2 * m_moveGaps >= size;
  if (least < size && !much && !gappy) return;
  for (size_t i = 0; i < least; ++i) {
    // Without this reset, a later write would take the Transform for still listed.
    if (Transform* t = m_movedTransforms[i]) t->m_movedSlot = Transform::kNotMoved;
  }
  // Everyone has read everything, so the list simply restarts at zero.
  if (least == size) {
    m_movedTransforms.clear();
    for (size_t& cursor : m_moveCursors) {
      if (cursor != kClosedReader) cursor = 0;
    }
    m_movePassed = 0;
    m_moveGaps = 0;
    return;
  }
  // Each cursor keeps its place among the entries that stay.
  for (size_t& cursor : m_moveCursors) {
    if (cursor == kClosedReader) continue;
    size_t kept = 0;
    // The new cursor counts the live entries between least and the old one: with least 2, cursor 5
    // and a gap at 3, it becomes 2.
    for (size_t i = least; i < cursor; ++i) kept += m_movedTransforms[i] != nullptr;
    cursor = kept;
  }
  size_t out = 0;
  for (size_t i = least; i < size; ++i) {
    if (Transform* t = m_movedTransforms[i]) {
      t->m_movedSlot = out;
      m_movedTransforms[out++] = t;
    }
  }
  m_movedTransforms.resize(out);
  // Slots were renumbered, so the furthest open cursor is worked out anew for ListMoved.
  m_movePassed = 0;
  for (size_t cursor : m_moveCursors) {
    if (cursor != kClosedReader) m_movePassed = std::max(m_movePassed, cursor);
  }
  m_moveGaps = 0;
}

void World::DestroyObjectNow(GameObject& object) {
  if (!object.IsAlive()) return;
  Ref<GameObject> self(&object);
  // Disable hooks first (the whole subtree goes inactive), then destroy children, then self.
  // Services hear of every active object that goes, also one still being built.
  if (object.m_activeInHierarchy) {
    // An object still being built has had no hooks run, so none are owed to it.
    if (!object.m_hooksDeferred) {
      for (size_t i = 0; i < object.m_components.size(); ++i) {
        Component& c = *object.m_components[i];
        if (c.m_awoken) NotifyDisable(c);
      }
    }
    object.m_activeInHierarchy = false;
    OnObjectDeactivated(object);
  }
  // Each call unlinks the child from this list, so the loop ends, and children added by hooks are
  // caught too.
  while (!object.GetTransform().m_children.empty()) {
    DestroyObjectNow(object.GetTransform().m_children.back()->GetGameObject());
  }
  // Destroy components in reverse order of addition; the Transform goes last.
  while (object.m_components.size() > 1) {
    DestroyComponentNow(*object.m_components.back());
  }
  // Listeners may add listeners; those added now run in this same pass.
  for (size_t i = 0; i < object.m_destroyListeners.size(); ++i) {
    // Moved to a local first, since a listener that adds another may make the vector reallocate
    // while this one runs.
    auto callback = std::move(object.m_destroyListeners[i].second);
    if (callback) callback();
  }
  object.m_destroyListeners.clear();

  if (auto tagIt = m_tags.find(object.m_tag); tagIt != m_tags.end()) tagIt->second.Take(object);
  Transform& t = object.GetTransform();
  auto& siblings = t.m_parent ? t.m_parent->m_children : m_roots;
  // Teardown, scene unloads and a parent's children go last first: searching from the back
  // finds each at once, where a search from the front made destroying n siblings cost n².
  if (auto it = std::find(siblings.rbegin(), siblings.rend(), &t); it != siblings.rend()) {
    // A reverse iterator's base lies one element further on: for B in A, B, C, it.base() is C and
    // next(it).base() is B.
    siblings.erase(std::next(it).base());
  }
  t.m_parent = nullptr;
  ForgetMoved(t);

  if (object.m_slot < m_objects.size() && m_objects[object.m_slot].get() == &object) {
    m_objects[object.m_slot].reset();  // runs ~Object: every Ref to it now tests absent
    m_needsCompaction = true;
  }
  MarkTransformsChanged();
}

GameObject* World::FindWithTag(const std::string& tag) const {
  auto it = m_tags.find(tag);
  if (it == m_tags.end()) return nullptr;
  // The first active one in the order of tagging; a changed tag puts an object at the end of its
  // new list.
  return it->second.FindFirst([](const GameObject& go) { return go.ActiveInHierarchy(); });
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  auto it = m_tags.find(tag);
  if (it == m_tags.end()) return out;
  // Size counts inactive objects too, so this is an upper limit.
  out.reserve(it->second.Size());
  it->second.ForEach([&](GameObject& go) {
    if (go.ActiveInHierarchy()) out.push_back(&go);
  });
  return out;
}

// Unlike the two searches above, this includes inactive objects.
size_t World::TagCount(const std::string& tag) const {
  auto it = m_tags.find(tag);
  return it == m_tags.end() ? 0 : it->second.Size();
}

// With a '/', as in "Body/Head", the first name must be an active root and the rest is looked up
// below it. Without one, any active object at any depth matches, first in creation order.
GameObject* World::Find(std::string_view nameOrPath) const {
  const auto slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view head = nameOrPath.substr(0, slash);
    for (Transform* root : m_roots) {
      GameObject& go = root->GetGameObject();
      if (go.Name() != head || !go.ActiveInHierarchy()) continue;
      if (Transform* t = root->Find(nameOrPath.substr(slash + 1))) {
        if (t->GetGameObject().ActiveInHierarchy()) return &t->GetGameObject();
      }
    }
    return nullptr;
  }
  for (const auto& go : m_objects) {
    if (go && go->ActiveInHierarchy() && go->Name() == nameOrPath) return go.get();
  }
  return nullptr;
}

// Counted by a walk, because m_objects may hold null slots until the next Compact.
size_t World::ObjectCount() const {
  return static_cast<size_t>(
      std::count_if(m_objects.begin(), m_objects.end(), [](const auto& p) { return p != nullptr; }));
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::UnloadScenes() {
  // Collected first, as destroying a root changes m_roots, and held as Refs, as a hook may destroy
  // another root on the list.
  std::vector<Ref<GameObject>> doomed;
  for (Transform* root : m_roots) {
    if (root->GetGameObject().m_scene != kPersistentScene) doomed.emplace_back(&root->GetGameObject());
  }
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
    if (GameObject* go = it->Get()) DestroyObjectNow(*go);
  }
  for (size_t i = 0; i < m_services.size(); ++i) m_services[i]->OnSceneUnloaded();
}

// Works in two stages: the loader prepares the scene while the current one still stands, and only
// on success is that one unloaded and the new one built. A failed load therefore leaves the
// running scene as it was.
Result<void> World::LoadSceneNow(const std::string& name) {
  if (!m_sceneLoader) return MakeError("no scene loader is installed; cannot load scene '" + name + "'");
  auto prepared = m_sceneLoader(*this, name);
  if (!prepared) return MakeError(prepared.Message());
  UnloadScenes();
  // Numbered before the build, because CreateObject gives new roots the active scene's number.
  m_activeScene = ++m_lastScene;
  m_activeSceneName = name;
  prepared.Value()(*this);
  return {};
}

void World::ProcessSceneLoad() {
  if (m_pendingScene.empty()) return;
  const std::string name = std::move(m_pendingScene);
  // Emptied before loading, so that a scene requested by a hook during the load is kept for the
  // next frame; a moved-from string is not sure to be empty.
  m_pendingScene.clear();
  auto result = LoadSceneNow(name);
  if (!result) m_log.Error("Scene '" + name + "' could not be loaded: " + result.Message());
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::Step(float realDelta) {
  BeginFrame(realDelta);
  RunStartPhase();
  RunPhysicsSteps();
  Dispatch(FramePhase::Input);
  RunHook(&Behaviour::Update, Behaviour::kUpdateWalk);
  Dispatch(FramePhase::AfterUpdate);
  Dispatch(FramePhase::Routines);
  Dispatch(FramePhase::Timers);
  Dispatch(FramePhase::Animate);
  RunHook(&Behaviour::LateUpdate, Behaviour::kLateUpdateWalk);
  Dispatch(FramePhase::AfterLateUpdate);
  Dispatch(FramePhase::Render);
  Dispatch(FramePhase::EndOfFrame);
  // Last but for the scene load: objects destroyed during the frame still take part in its later
  // phases, Render included.
  ProcessDestructions();
  ProcessSceneLoad();
}

void World::StepFrames(int frames, float realDelta) {
  for (int i = 0; i < frames; ++i) Step(realDelta);
}

// Counts scaled time in whole frames: at time scale 0.5 with frames of 0.25, one second takes 8
// frames. The small tolerance avoids an extra frame when the sum falls short by rounding.
void World::StepSeconds(double seconds, float realDelta) {
  const double end = m_time.m_time + seconds - 1e-9;
  while (m_time.m_time < end) Step(realDelta);
}

void World::BeginFrame(float realDelta) {
  realDelta = std::max(0.0f, realDelta);
  // Only scaled time is clamped: a frame of 1 second at scale 0.5 and a maximum of 1/3 gives a
  // delta of about 0.167, while unscaled time advances by the full second.
  const float clamped = std::min(realDelta, m_time.m_maximumDeltaTime);
  m_time.m_unscaledDeltaTime = realDelta;
  m_time.m_unscaledTime += realDelta;
  m_time.m_deltaTime = clamped * m_time.m_timeScale;
  m_time.m_time += m_time.m_deltaTime;
  ++m_time.m_frameCount;
}

void World::RunStartPhase() {
  // The queue is taken over whole, so behaviours queued by a Start wait for the next frame.
  std::vector<Ref<Behaviour>> queue = std::move(m_startQueue);
  m_startQueue.clear();
  for (const Ref<Behaviour>& ref : queue) {
    Behaviour* b = ref.Get();
    if (!b) continue;
    b->m_startQueued = false;
    // A behaviour that is off now is dropped from the queue; its next enable queues it again.
    if (b->m_started || !b->IsActiveAndEnabled()) continue;
    b->m_started = true;
    b->Start();
  }
}

void World::RunPhysicsSteps() {
  // What is left over carries into the next frame: with a step of 0.02, a frame of 0.05 runs two
  // steps and keeps about 0.01.
  m_time.m_fixedAccumulator += m_time.m_deltaTime;
  // A small tolerance so that a frame of exactly one step does not lose it to rounding.
  const double step = m_time.m_fixedDeltaTime;
  while (m_time.m_fixedAccumulator + 1e-7 >= step) {
    m_time.m_fixedAccumulator -= step;
    m_time.m_fixedTime += step;
    RunPhysicsStep();
  }
  // The tolerance can let a step run slightly early and leave a tiny negative rest.
  if (m_time.m_fixedAccumulator < 0.0) m_time.m_fixedAccumulator = 0.0;
}

void World::RunPhysicsStep() {
  // While this is set, Time reports the fixed step and the physics clock to everything that runs
  // in the step.
  m_time.m_inFixedStep = true;
  RunHook(&Behaviour::FixedUpdate, Behaviour::kFixedUpdateWalk);
  Dispatch(FramePhase::PhysicsAnimate);
  Dispatch(FramePhase::PhysicsSimulate);
  Dispatch(FramePhase::PhysicsContacts);
  Dispatch(FramePhase::PhysicsStepEnd);
  m_time.m_inFixedStep = false;
}

void World::RunHook(void (Behaviour::*hook)(), size_t walk) {
  // One bit for each walk: walk 2 tests the bit with value 4.
  const auto empty = static_cast<uint8_t>(1u << walk);
  // Behaviours added during the walk wait for their first-enable hook anyway; a snapshot of
  // the size keeps the walk stable, destroyed slots are nulled rather than erased.
  std::vector<Behaviour*>& list = m_hookWalks[walk];
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = list[i];
    if (!b) continue;
    if (b->m_emptyHooks & empty) {
      // Its hook is the empty one: it leaves this walk for good.
      list[i] = nullptr;
      b->m_hookSlots[walk] = Behaviour::kNotWalked;
      m_needsCompaction = true;
      continue;
    }
    // Requiring m_started means that no behaviour gets an update hook before its Start.
    if (b->m_started && b->IsActiveAndEnabled()) (b->*hook)();
  }
}

void World::Dispatch(FramePhase phase) {
  // By index: a service's phase work may create another service, which joins in its place.
  for (size_t i = 0; i < m_dispatchOrder.size(); ++i) m_dispatchOrder[i].second->OnPhase(phase);
}

void World::AddToDispatchOrder(WorldService& service) {
  const ServiceOrder order = service.Order();
  // upper_bound places a service after those of equal order, so equals run in the order they were
  // added: a 2 joining 1, 2, 2, 3 goes just before the 3.
  auto after = std::upper_bound(m_dispatchOrder.begin(), m_dispatchOrder.end(), order,
                                [](ServiceOrder o, const auto& entry) { return o < entry.first; });
  m_dispatchOrder.insert(after, {order, &service});
}

void World::ProcessDestructions() {
  // Destroy hooks may ask for more destructions; they happen in this same pass.
  while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()) {
    // Taken out whole, so that requests made by the hooks go into a fresh queue for the next round
    // of the loop.
    auto components = std::move(m_componentDestroyQueue);
    m_componentDestroyQueue.clear();
    for (const Ref<Component>& ref : components) {
      // The Ref is empty if the component went earlier, for instance along with its object.
      if (Component* c = ref.Get()) DestroyComponentNow(*c);
    }
    auto objects = std::move(m_destroyQueue);
    m_destroyQueue.clear();
    for (const Ref<GameObject>& ref : objects) {
      if (GameObject* go = ref.Get()) DestroyObjectNow(*go);
    }
  }
  Compact();
}

// One index is enough, as an object is in one tag list at a time.
size_t& World::TagSlot::Get(GameObject& object) { return object.m_tagSlot; }

// Renumbers slots, so it must not run during a walk over these lists; ProcessDestructions calls it
// after the frame's hooks.
void World::Compact() {
  if (!m_needsCompaction) return;
  m_needsCompaction = false;
  for (auto& [tag, list] : m_tags) list.Compact();
  // Only what lies past the first hole moves: a tag change alone renumbers no object.
  const auto closeHoles = [](auto& list, auto&& renumber) {
    // For A, null, C, null, E the first hole is at 1: A keeps 0, C becomes 1 and E becomes 2.
    const size_t first = static_cast<size_t>(std::find(list.begin(), list.end(), nullptr) - list.begin());
    if (first == list.size()) return;
    std::erase(list, nullptr);
    for (size_t i = first; i < list.size(); ++i) renumber(*list[i], i);
  };
  closeHoles(m_objects, [](GameObject& go, size_t i) { go.m_slot = i; });
  for (size_t k = 0; k < Behaviour::kHookCount; ++k) {
    closeHoles(m_hookWalks[k], [k](Behaviour& b, size_t i) { b.m_hookSlots[k] = i; });
  }
}

}  // namespace platform
