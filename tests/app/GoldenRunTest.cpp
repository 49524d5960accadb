// The golden determinism check: a seeded play of each stage, the Playground course and an
// arena match, run to its end, hashed over every transform of the scene and the log, and
// compared with the value committed here. The simulation is deterministic (fixed steps, a
// seeded generator, a wall clock that follows the frames), so any change of the hash is a
// change of what the game does. When that change is meant, print the new values with
//   scripts/golden
// and paste its lines into kGoldenRuns below, saying so in the commit message.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "app/FrameClock.h"
#include "app/GameSetup.h"
#include "app/PlayScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

/// 64-bit FNV-1a over the bytes fed to it.
class Fnv1a {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) m_hash = (m_hash ^ bytes[i]) * 0x100000001b3ull;
  }
  void Add(const std::string& text) {
    Add(text.data(), text.size());
    Add("\0", 1);
  }
  void Add(float value) { Add(&value, sizeof value); }
  uint64_t Value() const { return m_hash; }

 private:
  uint64_t m_hash = 0xcbf29ce484222325ull;
};

void HashTree(const platform::Transform& t, Fnv1a& hash) {
  const platform::GameObject& go = t.GetGameObject();
  hash.Add(go.Name());
  const char active = go.ActiveSelf() ? 1 : 0;
  hash.Add(&active, 1);
  const platform::Vec3 p = t.LocalPosition();
  const platform::Quat r = t.LocalRotation();
  const platform::Vec3 s = t.LocalScale();
  for (float v : {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z}) hash.Add(v);
  for (const platform::Transform* child : t.Children()) HashTree(*child, hash);
}

/// The hash of the world as the run left it: every object's transform, then the log.
uint64_t HashOfWorld(platform::World& world) {
  Fnv1a hash;
  for (const platform::Transform* root : world.Roots()) HashTree(*root, hash);
  const std::string contentDir = HAKONIWA_CONTENT_DIR;
  for (const platform::LogEntry& entry : world.GetLog().Entries()) {
    std::string text = entry.text;
    // Lines naming a file name it under this checkout; the hash must not depend on where that is.
    for (size_t at = text.find(contentDir); at != std::string::npos; at = text.find(contentDir, at)) {
      text.replace(at, contentDir.size(), "content");
    }
    hash.Add(platform::ToString(entry.level));
    hash.Add(text);
  }
  return hash.Value();
}

struct GoldenRun {
  const char* script;  // under content/plays
  uint64_t hash;
};

void PrintTo(const GoldenRun& run, std::ostream* os) { *os << run.script; }

constexpr uint64_t kSeed = 20261224;

// The values scripts/golden prints.
constexpr GoldenRun kGoldenRuns[] = {
    {"stage1-clear.json", 0x24553cd52d8a52b4},
    {"stage2-clear.json", 0xc6417308bd5a6f67},
    {"stage3-clear.json", 0x59fe0f8064437d67},
    {"playground-walk.json", 0x9fd4a9b2f65638a9},
    {"arena-match.json", 0x4dab83536809cf7c},
};

class GoldenRunTest : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(GoldenRunTest, EndsInTheCommittedState) {
  platform::World world({.seed = kSeed});
  ASSERT_TRUE(app::PrepareWorld(world, HAKONIWA_CONTENT_DIR));
  world.Service<app::FrameClock>();
  auto script = app::LoadPlayScript(std::string(HAKONIWA_CONTENT_DIR) + "/plays/" + GetParam().script);
  ASSERT_TRUE(script) << script.Message();
  ASSERT_TRUE(world.LoadSceneNow(script->scene));
  // Every step also checks that its list of what may be awake missed nothing and that the
  // contact records it kept are fresh.
  auto& dynamics = static_cast<platform::detail::DynamicsWorld&>(world.Service<platform::PhysicsWorld>().BulletWorld());
  dynamics.SetChecking(true);
  auto played = app::RunPlayScript(world, *script);
  ASSERT_TRUE(played) << played.Message();
  EXPECT_EQ(dynamics.Missed(), 0u) << "the physics step left out objects that were awake, or kept stale contact records";

  const uint64_t hash = HashOfWorld(world);
  if (std::getenv("HAKONIWA_GOLDEN_PRINT")) {
    std::printf("    {\"%s\", 0x%016" PRIx64 "},\n", GetParam().script, hash);
  }
  EXPECT_EQ(hash, GetParam().hash) << GetParam().script << " now ends in state 0x" << std::hex << hash
                                   << "; if the simulation changed on purpose, run scripts/golden and "
                                      "put its lines into kGoldenRuns";
}

INSTANTIATE_TEST_SUITE_P(Plays, GoldenRunTest, ::testing::ValuesIn(kGoldenRuns), [](const auto& info) {
  std::string name = info.param.script;
  name = name.substr(0, name.find('.'));
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
});

}  // namespace
