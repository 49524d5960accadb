// Health, damage volumes, the character's sounds, the health bar and the object pool.

#include <gtest/gtest.h>

#include "character/CharacterAudioManager.h"
#include "character/DamageObject.h"
#include "character/Health.h"
#include "character/HealthBarUIManager.h"
#include "character/ObjectPooler.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/content/Template.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "tests/testkit/CharacterFixture.h"

namespace {

using game::GlobalEvents;

class HealthTest : public testkit::CharacterFixture {
 protected:
  // The float parameter matters: the event carries its amount as a std::any, so a bare 10 passed
  // straight to ExecuteEvent would travel as an int.
  void Hit(platform::GameObject* target, float amount) { GlobalEvents::ExecuteEvent(world(), "Damage", target, amount); }
  // The target is null because healing is not addressed to one character.
  void Heal(float amount) { GlobalEvents::ExecuteEvent(world(), "RestoreHealth", nullptr, amount); }
  const platform::NullAudioBackend& recorder() { return *world().Service<platform::Audio>().Recorder(); }
};

TEST_F(HealthTest, DamageWithinATenthOfASecondIsIgnoredOnlyWhileRestartingIsOn) {
  // From 100 health, two hits of 10 in the same step leave 90 when the second is ignored and 80
  // when both count.
  const std::pair<bool, float> kCases[] = {{true, 90.0f}, {false, 80.0f}};
  for (const auto& [restart, afterTwo] : kCases) {
    // Each case gets its own world, so neither the health lost nor the time of the last hit
    // carries over from the case before.
    m_world = std::make_unique<platform::World>();
    ASSERT_TRUE(app::PrepareWorld(world(), HAKONIWA_CONTENT_DIR).Ok());
    MakeCourse();
    health().m_RestartSceneAfterDie = restart;
    Step(2);
    Hit(&character(), 10);
    Hit(&character(), 10);
    EXPECT_FLOAT_EQ(health().HealthValue(), afterTwo) << "restart " << restart;
    Step(6);  // 0.12 s later the next hit counts either way
    Hit(&character(), 10);
    EXPECT_FLOAT_EQ(health().HealthValue(), afterTwo - 10) << "restart " << restart;
  }
}

TEST_F(HealthTest, DamageReachesOnlyItsTargetAndHealingReachesEveryone) {
  MakeCourse();
  // A second character five units away, so both listen to the same events in one world.
  auto other = world().Service<platform::Resources>().Instantiate("Prefabs/Character", nullptr, {5, 0, 0},
                                                                   platform::math::Identity());
  ASSERT_TRUE(other.Ok());
  game::Health& mine = health();
  game::Health& theirs = *other.Value()->GetComponent<game::Health>();
  Step(2);
  Hit(other.Value(), 30);
  EXPECT_FLOAT_EQ(mine.HealthValue(), 100);
  EXPECT_FLOAT_EQ(theirs.HealthValue(), 70);
  // A limb of the character counts as the character.
  Step(6);
  Hit(world().Find("Character/Ragdoll/Head"), 20);
  EXPECT_FLOAT_EQ(mine.HealthValue(), 80);

  // 80 + 25 would be 105 and stops at 100, while the other character goes from 70 to 95 and shows
  // the unclamped amount.
  Heal(25);
  EXPECT_FLOAT_EQ(mine.HealthValue(), 100) << "clamped to the maximum";
  EXPECT_FLOAT_EQ(theirs.HealthValue(), 95);
  // A negative heal takes health to its lower bound without going through death, which is why the
  // character system is still enabled below.
  Heal(-500);
  EXPECT_FLOAT_EQ(mine.HealthValue(), 0) << "clamped to 0";
  EXPECT_TRUE(system().Enabled()) << "healing below zero does not kill";
}

TEST_F(HealthTest, DamageEqualToWhatIsLeftKillsAndTurnsTheRagdollOn) {
  MakeCourse();
  Step(2);
  int deaths = 0;
  int hurts = 0;
  auto dieListener = health().OnDie.Subscribe([&] { ++deaths; });
  auto damageListener = health().OnReceiveDamage.Subscribe([&] { ++hurts; });
  // 60 leaves exactly 40, so the second hit tests the boundary where damage equals the remaining
  // health. The six steps between them keep it from being ignored as too soon after the first.
  Hit(&character(), 60);
  Step(6);
  Hit(&character(), 40);
  EXPECT_FLOAT_EQ(health().HealthValue(), 0);
  // The fatal hit raises OnDie in place of OnReceiveDamage, so only the first hit counts as a
  // hurt.
  EXPECT_EQ(hurts, 1);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(system().Enabled());
  // Control of the motion changes hands: the main body becomes kinematic while the limbs stop
  // being so, and physics then moves the limbs.
  EXPECT_TRUE(body().IsKinematic());
  for (const char* limb : {"Hips", "Chest", "Head"}) {
    platform::GameObject* part = world().Find(std::string("Character/Ragdoll/") + limb);
    ASSERT_NE(part, nullptr) << limb;
    EXPECT_FALSE(part->GetComponent<platform::Rigidbody>()->IsKinematic()) << limb;
    EXPECT_TRUE(part->GetComponent<platform::SphereCollider>()->Enabled()) << limb;
  }
  EXPECT_FALSE(system().m_Capsule->Enabled()) << "the limbs take over from the capsule";
}

TEST_F(HealthTest, ADamageVolumeSparesEnemies) {
  MakeCourse();
  auto& damage = RecordDamage();
  platform::GameObject& volume = AddBox("Volume", {0, 1, 10}, {2, 2, 2}, 0);
  volume.GetComponent<platform::BoxCollider>()->SetTrigger(true);
  auto& hurts = volume.AddComponent<game::DamageObject>();
  hurts.m_DamageAmount = 15;
  platform::GameObject& enemy = world().CreateObject("Enemy");
  enemy.SetTag("Enemy");
  auto& enemyCollider = enemy.AddComponent<platform::SphereCollider>();
  // The trigger hooks are called directly and the world is never stepped after the volume is set
  // up, so the recorded damage comes from these calls alone and not from a physics overlap. Both
  // hooks are tried because each could deal damage.
  hurts.OnTriggerEnter(enemyCollider);
  hurts.OnTriggerStay(enemyCollider);
  EXPECT_TRUE(damage.empty());
  // The collider passed in is the capsule, yet the damage must be addressed to the character
  // object.
  hurts.OnTriggerEnter(*system().m_Capsule);
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0].target, &character());
  EXPECT_FLOAT_EQ(damage[0].amount, 15);
}

TEST_F(HealthTest, ACharacterDeadInADamageVolumeDiesOnceAndTakesNoMoreDamage) {
  MakeCourse();
  health().m_WaitToRestart = 10.0f;  // no restart within the test
  int deaths = 0;
  int changes = 0;
  auto dieListener = health().OnDie.Subscribe([&] { ++deaths; });
  auto changeListener = health().OnHealthChanged.Subscribe([&] { ++changes; });
  platform::GameObject& volume = AddBox("Volume", {0, 1, 0}, {3, 2, 3}, 0);
  volume.GetComponent<platform::BoxCollider>()->SetTrigger(true);
  // 60 per hit makes the sequence short: 100 falls to 40, then the next hit kills. A volume that
  // went on hurting the dead character would show up as a third change or a second death during
  // the three seconds.
  volume.AddComponent<game::DamageObject>().m_DamageAmount = 60;
  StepSecondsOf(3.0);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(changes, 2) << "one hurt, one death, then nothing";
  EXPECT_FLOAT_EQ(health().HealthValue(), 0.0f);
}

TEST_F(HealthTest, VoicesAreSpacedAndEverySoundIsJittered) {
  MakeCourse();
  auto& audio = *character().GetComponent<game::CharacterAudioManager>();
  auto hurt = world().Service<platform::Resources>().Load<platform::AudioClip>("sounds/Character/Hurt");
  ASSERT_TRUE(hurt.Ok());
  Step(5);
  audio.PlayVoiceSound(hurt.Value());
  EXPECT_TRUE(recorder().Played().empty()) << "nothing plays while the scene settles";

  // Long enough to be past the settling time, so the next voice is the first one recorded.
  StepSecondsOf(2.0);
  audio.PlayVoiceSound(hurt.Value());
  Step(10);  // 0.2 s
  audio.PlayVoiceSound(hurt.Value());
  EXPECT_EQ(recorder().Played().size(), 1u) << "a second voice within 0.3 s";
  // Together with the ten steps before, 16 steps of 0.02 s make 0.32 s since the voice that
  // played, just past the 0.3 s gap.
  Step(6);
  audio.PlayVoiceSound(hurt.Value());
  EXPECT_EQ(recorder().Played().size(), 2u);
  // Effects have no spacing: all 20 calls in one step are played, which with the two voices makes
  // 22.
  for (int i = 0; i < 20; ++i) audio.PlayEffectSound(hurt.Value());
  ASSERT_EQ(recorder().Played().size(), 22u);
  bool varied = false;
  for (const platform::PlayRecord& played : recorder().Played()) {
    EXPECT_GE(played.pitch, 0.9f);
    EXPECT_LE(played.pitch, 1.1f);
    EXPECT_GE(played.volume, 0.9f);
    // The range checks alone would pass with a constant pitch of 1, so at least one sound must
    // also differ from the first.
    varied = varied || std::abs(played.pitch - recorder().Played()[0].pitch) > 1e-3f;
  }
  EXPECT_TRUE(varied);
}

TEST_F(HealthTest, TheHealthBarFollowsWhileEnabled) {
  MakeCourse();
  platform::GameObject& canvas = world().CreateObject("Canvas");
  canvas.AddComponent<platform::ui::Canvas>();
  // Created with its activation held back, so the image can be assigned before ActivateTree runs
  // the bar's creation hooks, in which it looks up the character.
  platform::GameObject& barObject = world().CreateObject("Bar", &canvas.GetTransform(), true);
  auto& image = barObject.AddComponent<platform::ui::Image>();
  image.SetType(platform::ui::Image::Type::Filled);
  auto& bar = barObject.AddComponent<game::HealthBarUIManager>();
  bar.m_HealhtBarImage = &image;
  world().ActivateTree(barObject);
  EXPECT_EQ(bar.m_Character.Get(), &health()) << "found by the Player tag";
  Step(2);
  Hit(&character(), 25);
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.75f);
  // While disabled the bar misses the next hit: health drops to 50 but the fill stays at 0.75.
  bar.SetEnabled(false);
  Step(6);
  Hit(&character(), 25);
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.75f);
  bar.SetEnabled(true);
  // Healing to 60 gives the re-enabled bar a change to show, and the fill of 0.6 reflects the
  // whole current health, including the hit it missed.
  Heal(10);
  EXPECT_FLOAT_EQ(image.FillAmount(), 0.6f);
}

TEST_F(HealthTest, ThePoolReusesItsOldestInstanceOnTheFiftyFirstSpawn) {
  auto& pooler = world().CreateObject("Pool").AddComponent<game::ObjectPooler>();
  EXPECT_EQ(game::ObjectPooler::Instance(world()), &pooler);
  auto dust = world().Service<platform::Resources>().Load<platform::Template>("Prefabs/Effects/Dust");
  ASSERT_TRUE(dust.Ok()) << dust.Message();
  std::vector<platform::GameObject*> spawned;
  // Each spawn gets its index as x, so a reused instance can be recognised by its new position:
  // the 51st call returns the first object, now at x = 50.
  for (int i = 0; i < 51; ++i) spawned.push_back(pooler.Spawn(dust.Value(), {float(i), 0, 0}, platform::math::Identity(), nullptr));
  ASSERT_NE(spawned[0], nullptr);
  EXPECT_EQ(spawned[50], spawned[0]);
  EXPECT_NE(spawned[49], spawned[0]);
  EXPECT_EQ(pooler.GetTransform().ChildCount(), 50u);
  EXPECT_TRUE(spawned[0]->ActiveSelf());
  EXPECT_FLOAT_EQ(spawned[0]->GetTransform().Position().x, 50.0f);
  game::ObjectPooler::Remove(*spawned[1]);
  EXPECT_FALSE(spawned[1]->ActiveSelf());
  // Slot 0 was reused last, so the ring's next slot is 1, the instance just deactivated. Spawning
  // returns that same object, so Remove must not destroy it or take it out of the ring.
  EXPECT_EQ(pooler.Spawn(dust.Value()), spawned[1]) << "a removed instance stays in its ring";

  // A newer pooler takes over the lookup.
  auto& second = world().CreateObject("Pool2").AddComponent<game::ObjectPooler>();
  // The first pooler still exists here, so the lookup has to prefer the one added last.
  EXPECT_EQ(game::ObjectPooler::Instance(world()), &second);
}

}  // namespace
