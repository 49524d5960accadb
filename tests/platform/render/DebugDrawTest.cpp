/*
 * Checks how long debug shapes live and what text the debug overlay shows. Drawer requests shapes
 * from Update and FixedUpdate, and a callback on the RenderPhase counts them while the frame is
 * being drawn, because they are gone by the time the frame has ended. The timed test adds lines
 * straight to the DebugDraw service between frames. The overlay tests load real scenes, step them
 * and compare the result of DebugOverlayLines with literal text.
 */
#include "platform/graphics/DebugDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/DebugOverlay.h"
#include "app/GameSetup.h"
#include "platform/core/World.h"
#include "stage/IngameManager.h"
#include "platform/render/RenderPhase.h"
#include "tests/testkit/WorldFixture.h"

namespace {

using platform::DebugDraw;
using platform::Vec3;

// Asks for one line each frame in Update and one sphere in each physics step.
class Drawer : public platform::Behaviour {
 public:
  void FixedUpdate() override { GetWorld().Service<DebugDraw>().Sphere(Vec3(0), 1.0f); }
  void Update() override { GetWorld().Service<DebugDraw>().Line(Vec3(0), Vec3(1, 0, 0), {1, 0, 0, 1}); }
};

class DebugDrawTest : public testkit::WorldFixture {};

TEST_F(DebugDrawTest, ShapesLastExactlyTheFrameThatAskedForThem) {
  world().CreateObject("Drawer").AddComponent<Drawer>();
  size_t linesSeen = 0, spheresSeen = 0;
  // Each call overwrites both counts, so after three frames they describe the last one. Lines
  // piling up from frame to frame would make linesSeen 3 instead of 1.
  world().Service<platform::render::RenderPhase>().SetDraw([&] {
    linesSeen = world().Service<DebugDraw>().Lines().size();
    spheresSeen = world().Service<DebugDraw>().Spheres().size();
  });
  // 0.05 s frames run two or three physics steps of 0.02 s each.
  Frames(3, 0.05f);
  EXPECT_EQ(linesSeen, 1u) << "the render phase sees this frame's line, not the earlier frames'";
  // A range, not an exact count: 0.05 / 0.02 is 2.5, so the number of steps changes from frame to
  // frame with the time left over.
  EXPECT_GE(spheresSeen, 2u) << "every physics step of the frame asked for one";
  EXPECT_LE(spheresSeen, 3u);
  EXPECT_TRUE(world().Service<DebugDraw>().Lines().empty()) << "cleared once the frame ends";
  EXPECT_TRUE(world().Service<DebugDraw>().Spheres().empty());
}

TEST_F(DebugDrawTest, ALineAskedForWithSecondsStaysThatLongOfGameTime) {
  Frames(1, 0.05f);
  auto& draw = world().Service<DebugDraw>();
  // The checks fall at 0.05, 0.15 and 0.30 s of game time. None lands on 0.2 s itself, where float
  // rounding could decide the result.
  draw.Line(Vec3(0), Vec3(0, 1, 0), {0, 0, 1, 1}, 0.2f);
  draw.Line(Vec3(0), Vec3(1, 0, 0));
  Frames(1, 0.05f);
  ASSERT_EQ(draw.Lines().size(), 1u) << "the frame-only line went with its frame";
  // The end point tells the two lines apart, so this shows that the timed one is left.
  EXPECT_EQ(draw.Lines()[0].to, Vec3(0, 1, 0));
  Frames(2, 0.05f);
  EXPECT_EQ(draw.Lines().size(), 1u) << "0.15 s on";
  Frames(3, 0.05f);
  EXPECT_TRUE(draw.Lines().empty()) << "0.3 s on";
}

struct BitsCase {
  int32_t flags;
  const char* text;
};

// 5 is 4 + 1, so bits 0 and 2 show as 0101 at the right end. 1 << 31 sets the sign bit alone, and
// -1 sets all 32 bits.
const BitsCase kBits[] = {
    {0, "0000 0000 0000 0000 0000 0000 0000 0000"},
    {5, "0000 0000 0000 0000 0000 0000 0000 0101"},
    {1 << 31, "1000 0000 0000 0000 0000 0000 0000 0000"},
    {-1, "1111 1111 1111 1111 1111 1111 1111 1111"},
};

class FlagBitsTest : public ::testing::TestWithParam<BitsCase> {};

TEST_P(FlagBitsTest, ShowsBit31First) { EXPECT_EQ(app::FlagBits(GetParam().flags), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Overlay, FlagBitsTest, ::testing::ValuesIn(kBits));

TEST(DebugOverlayTest, ShowsTheStageStateOfTheStageGame) {
  const std::filesystem::path content = HAKONIWA_CONTENT_DIR;
  if (!std::filesystem::exists(content / "scenes/Main.json")) GTEST_SKIP() << "content has no scene Main yet";
  platform::World world;
  ASSERT_TRUE(app::PrepareWorld(world, content).Ok());
  ASSERT_TRUE(world.LoadSceneNow("Main").Ok());
  world.StepFrames(2);
  auto* manager = world.FindObjectOfType<game::IngameManager>(true);
  ASSERT_NE(manager, nullptr);
  // SetFlag takes a bit number, not a mask: bits 0 and 2 give 1 + 4 = 5, the 0101 expected below.
  manager->SetFlag(0);
  manager->SetFlag(2);
  const std::vector<std::string> lines = app::DebugOverlayLines(world);
  // Matches whole lines, so even a changed double space between two fields fails the test.
  auto has = [&](const std::string& text) {
    for (const auto& line : lines) {
      if (line == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("stage 1  status PLAY"));
  EXPECT_TRUE(has("flags 0000 0000 0000 0000 0000 0000 0000 0101"));
  EXPECT_TRUE(has("slots  1:-  2:-  3:-  4:-"));
  // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
  // The rest of the line is left open.
  const bool abilityLine = std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ability ", 0) == 0; });
  EXPECT_TRUE(abilityLine);
}

// In a character's scene the overlay reads its body: where, how fast, on ground or not, what
// it does on every animator layer, its capsule and its health.
TEST(DebugOverlayTest, ShowsTheCharactersBody) {
  platform::World world;
  ASSERT_TRUE(app::PrepareWorld(world, HAKONIWA_CONTENT_DIR).Ok());
  ASSERT_TRUE(world.LoadSceneNow("Playground").Ok());
  world.StepFrames(10, 0.02f);
  const std::vector<std::string> lines = app::DebugOverlayLines(world);
  // Joined into one text so that a fragment may match any part of a line. "position 0.00 0.00 "
  // thus fixes two coordinates and leaves the third free.
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  for (const char* text : {"position 0.00 0.00 ", "velocity ", "ability FreeLocomotion  grounded yes",
                           "animation L0 Base Layer.Grounded", "capsule 1.80  health 100"}) {
    EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
  }
}

}  // namespace
