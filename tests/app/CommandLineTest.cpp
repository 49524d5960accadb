/*
 * Passes argument lists to ParseCommandLine and checks both outcomes of its result: the options it
 * filled in, or the message it gives for input it refuses. The first two tests each read many
 * options from one call; the last runs a table of bad inputs.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using app::ParseCommandLine;

namespace {

TEST(CommandLineTest, ReadsEveryOption) {
  auto o = ParseCommandLine({"--scene", "Playground", "--headless", "--frames", "30", "--content", "c",
                             "--data-dir", "d", "--seed", "42", "--play", "p.json", "--play-speed", "4", "--validate",
                             "--audio-out", "run.wav"});
  ASSERT_TRUE(o.Ok()) << o.Message();
  EXPECT_EQ(o->scene, "Playground");
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(o->contentDir, "c");
  EXPECT_EQ(o->dataDir, "d");
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->playScript, "p.json");
  EXPECT_EQ(o->playSpeed, 4);
  EXPECT_TRUE(o->validate);
  EXPECT_EQ(o->audioOut, "run.wav");
}

TEST(CommandLineTest, ReadsTheStageAuthorsOptions) {
  auto o = ParseCommandLine({"--solve", "all", "--graph", "2", "--out", "g.dot", "--max-states", "500",
                             "--max-seconds", "2.5"});
  ASSERT_TRUE(o.Ok()) << o.Message();
  // The word 'all' becomes the marker value app::kAllStages, so solveStage stays a number either
  // way; the last check shows "3" giving 3.
  EXPECT_EQ(o->solveStage, app::kAllStages);
  EXPECT_EQ(o->graphStage, 2);
  EXPECT_EQ(o->out, "g.dot");
  EXPECT_EQ(o->maxStates, 500u);
  EXPECT_DOUBLE_EQ(o->maxSeconds, 2.5);
  EXPECT_EQ(ParseCommandLine({"--solve", "3"})->solveStage, 3);
}

TEST(CommandLineTest, BadInputGetsAClearError) {
  // Each row pairs arguments with a fragment of the message they must cause. In the "--scene",
  // "--headless" row the second option must not be taken as the scene's name.
  const std::pair<std::vector<std::string>, const char*> kCases[] = {
      {{"--frames"}, "--frames needs"},
      {{"--frames", "-3"}, "whole number >= 0"},
      {{"--frames", "ten"}, "got 'ten'"},
      {{"--seed", "1x"}, "--seed"},
      {{"--play-speed", "0"}, "whole number >= 1"},
      {{"--scene", "--headless"}, "needs a scene name"},
      {{"--fly"}, "unknown option '--fly'"},
      {{"--data-dir", ""}, "--data-dir needs a folder, got an empty name"},
      {{"--solve", "0"}, "--solve needs a stage number >= 1 or 'all'"},
      {{"--graph", "all"}, "--graph needs a stage number >= 1, got 'all'"},
      {{"--max-states", "0"}, "--max-states needs a whole number >= 1"},
      {{"--max-seconds", "soon"}, "--max-seconds needs a number of seconds > 0"},
  };
  for (const auto& [args, message] : kCases) {
    auto o = ParseCommandLine(args);
    // Ends the whole test at the first row that is accepted, and names it by args[0], so a row
    // needs at least one argument.
    ASSERT_FALSE(o.Ok()) << args[0];
    EXPECT_NE(o.Message().find(message), std::string::npos) << o.Message();
  }
}

}  // namespace
