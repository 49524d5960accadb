// The character as it is drawn: the figure's parts sit on the animator's bones in every pose,
// the fallen figure lies where the rag-doll fell, and the shadow stays on the ground under it,
// smaller and fainter the higher the character is.

#include <gtest/gtest.h>

#include "character/BlobShadow.h"
#include "character/Mannequin.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "tests/testkit/CharacterFixture.h"

namespace {

using platform::HumanBodyBones;
using platform::Vec3;
namespace math = platform::math;

class FigureTest : public testkit::CharacterFixture {
 protected:
  void SetUp() override {
    world().SetDrawn(true);
    LoadPlayground();
    Step(5);
  }
  Vec3 Part(const std::string& name) {
    platform::Transform* part = character().GetTransform().Find("Figure/" + name);
    EXPECT_NE(part, nullptr) << name;
    return part ? part->Position() : Vec3(0.0f);
  }
  Vec3 Bone(HumanBodyBones bone) { return character().GetComponent<platform::Animator>()->GetBonePosition(bone); }
  /// The outer shadow disc: its world radius and opacity, and where it lies.
  struct Disc {
    Vec3 at;
    float radius;
    float alpha;
    bool shown;
  };
  Disc Shadow() {
    platform::Transform* disc = character().GetTransform().Find("Shadow/Disc");
    EXPECT_NE(disc, nullptr);
    auto* renderer = disc->GetGameObject().GetComponent<platform::MeshRenderer>();
    return {disc->Position(), disc->LocalScale().x * 0.5f, renderer->GetMaterial().color.a, renderer->Enabled()};
  }
};

// The hands, the head and the feet of the figure are where the rig has them, standing and
// crawling alike: a crawl brings the head down near the ground.
TEST_F(FigureTest, ThePartsFollowTheBonesInEveryPose) {
  auto expectOnBones = [&] {
    for (const auto& [part, bone] : {std::pair{"LeftHand", HumanBodyBones::LeftHand}, {"RightHand", HumanBodyBones::RightHand}}) {
      EXPECT_LT(math::Distance(Part(part), Bone(bone)), 1e-3f) << part;
    }
    EXPECT_LT(math::Distance(Part("Head"), Bone(HumanBodyBones::Head)), 0.1f);
    EXPECT_LT(math::Distance(Part("LeftFoot"), Bone(HumanBodyBones::LeftFoot)), 0.15f);
  };
  expectOnBones();
  EXPECT_GT(Part("Head").y, 1.6f);
  Tap(&game::CharacterInputManager::crawlButton);
  ASSERT_TRUE(StepUntil([&] { return character().GetComponent<platform::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Crawl"); }, 3.0));
  Step(10);
  expectOnBones();
  EXPECT_LT(Part("Head").y, 0.8f);
}

TEST_F(FigureTest, TheShadowStaysOnTheGroundAndFadesWithHeight) {
  const Disc standing = Shadow();
  ASSERT_TRUE(standing.shown);
  EXPECT_NEAR(standing.at.y, 0.02f, 0.01f);
  for (int i = 0; i < 25; ++i) {
    Stick({0, 1});
    Step();
  }
  Tap(&game::CharacterInputManager::jumpButton);
  float highest = 0.0f;
  Disc atTop = standing;
  ASSERT_TRUE(StepUntil([&] {
    Stick({0, 1});
    if (Position().y > highest) {
      highest = Position().y;
      atTop = Shadow();
    }
    return highest > 1.0f && Position().y < highest - 0.3f;
  }, 3.0)) << "highest " << highest;
  EXPECT_NEAR(atTop.at.y, 0.02f, 0.01f) << "on the ground, not under the feet";
  EXPECT_LT(atTop.radius, standing.radius);
  EXPECT_LT(atTop.alpha, standing.alpha);
  // Far above any ground there is none.
  PlaceAt(Vec3(0, 30, 0));
  Step(1);
  EXPECT_FALSE(Shadow().shown);
}

// Frames nobody draws leave the figure and the shadow where they were on the character; the
// first drawn frame puts them back on the bones and on the ground, wherever it has gone.
TEST_F(FigureTest, UndrawnFramesLeaveThePartsAndTheFirstDrawnFramePlacesThem) {
  auto local = [&](const std::string& path) { return character().GetTransform().Find(path)->LocalPosition(); };
  world().SetDrawn(false);
  const Vec3 hand = local("Figure/LeftHand");
  const Vec3 disc = local("Shadow/Disc");
  Tap(&game::CharacterInputManager::crawlButton);
  PlaceAt(Vec3(3, 5, 4));
  Step(5);
  EXPECT_EQ(local("Figure/LeftHand"), hand);
  EXPECT_EQ(local("Shadow/Disc"), disc);
  world().SetDrawn(true);
  Step(1);
  EXPECT_LT(math::Distance(Part("LeftHand"), Bone(HumanBodyBones::LeftHand)), 1e-3f);
  EXPECT_NEAR(Shadow().at.y, 0.02f, 0.01f);
}

// Dead, the animator stops; the figure lies along the fallen rag-doll instead of standing.
TEST_F(FigureTest, TheFallenFigureLiesWhereTheRagdollFell) {
  health().Die();
  Step(100);
  const Vec3 head = Part("Head");
  EXPECT_LT(head.y, 1.2f) << "fallen, not standing";
  platform::Transform* ragdollHead = character().GetTransform().Find("Ragdoll/Head");
  ASSERT_NE(ragdollHead, nullptr);
  EXPECT_LT(math::Distance(head, ragdollHead->Position()), 0.4f);
}

}  // namespace
