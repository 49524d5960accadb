/*
 * Checks the world's table of named events through what its handlers leave behind. Each recorder
 * action turns one call into a line of text and appends it to the fixture's list, so comparing
 * that list checks order, target and payload together. The tests cover chaining under one name,
 * the table being emptied by a new scene component, and handlers that are added while an event is
 * being run.
 */
#include "character/GlobalEvents.h"

#include <gtest/gtest.h>

#include "tests/testkit/WorldFixture.h"

using game::GlobalEvents;
using platform::GameObject;

namespace {

class GlobalEventsTest : public testkit::WorldFixture {
 protected:
  std::vector<std::string> calls;
  game::GameAction Recorder(std::string tag) {
    return game::GameAction([this, tag](GameObject* target, const std::any& p) {
      std::string line = tag;
      if (target) line += "@" + target->Name();
      // The pointer form of any_cast gives null for an empty or non-float payload, so such a call
      // records no number. With 50.0f sent to Hero, the tag "first" becomes "first@Hero:50".
      if (const float* f = std::any_cast<float>(&p)) line += ":" + std::to_string(static_cast<int>(*f));
      calls.push_back(line);
    });
  }
};

TEST_F(GlobalEventsTest, SameNameChainsIntoOneEntryInRegistrationOrder) {
  GameObject& hero = world().CreateObject("Hero");
  GlobalEvents::AddEvent(world(), "Damage", Recorder("first"));
  GlobalEvents::AddEvent(world(), "Restart", Recorder("restart"));
  GlobalEvents::AddEvent(world(), "Damage", Recorder("second"));
  EXPECT_EQ(GlobalEvents::Events(world()).size(), 2u);
  GlobalEvents::ExecuteEvent(world(), "Damage", &hero, 50.0f);
  GlobalEvents::ExecuteEvent(world(), "Nobody", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"first@Hero:50", "second@Hero:50"}));
}

TEST_F(GlobalEventsTest, ANewSceneComponentEmptiesTheTable) {
  GlobalEvents::AddEvent(world(), "Damage", Recorder("before"));
  world().CreateObject("Events").AddComponent<GlobalEvents>();
  GlobalEvents::AddEvent(world(), "Damage", Recorder("after"));
  GlobalEvents::ExecuteEvent(world(), "Damage", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"after"}));
}

TEST_F(GlobalEventsTest, HandlersRegisteredDuringAWalkJoinFromTheNextCall) {
  GlobalEvents::AddEvent(world(), "Ping", game::GameAction([&](GameObject*, const std::any&) {
    calls.push_back("outer");
    // Both a new entry and a chained handler; neither may run in this walk, nor break it.
    GlobalEvents::AddEvent(world(), "Ping", Recorder("chained"));
    // Many new names, so the table grows a lot while the walk over it is still in progress.
    for (int i = 0; i < 64; ++i) GlobalEvents::AddEvent(world(), "Other" + std::to_string(i), Recorder("x"));
  }));
  GlobalEvents::AddEvent(world(), "Ping", Recorder("second"));
  GlobalEvents::ExecuteEvent(world(), "Ping", nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "second"}));
  calls.clear();
  GlobalEvents::ExecuteEvent(world(), "Ping", nullptr);
  // The second walk runs "outer" again, which chains one more handler, so only the first three
  // calls are pinned down.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "outer");
  EXPECT_EQ(calls[1], "second");
  EXPECT_EQ(calls[2], "chained");
}

}  // namespace
