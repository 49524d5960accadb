// Transitions and cross-fades: conditions, triggers, exit times, durations, any-state
// transitions, the hooks around them, and state behaviours that drive parameters.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AnimationFixture.h"
#include "platform/animation/AnimationService.h"
#include "platform/core/World.h"

namespace {

using platform::Animator;

// Builds small animator controllers from inline JSON, changes their parameters or asks for states,
// steps the world frame by frame and checks which state is current, how far a fade has run and
// which hooks were called. Each test makes its own animator through the fixture. Requests such as
// Play and parameter changes show up only after the next step, so the order of set, step and check
// is part of what is tested. The tests that follow clip time step by 0.125 s, which binary floats
// hold exactly, so sums such as 0.75 or 1.5 are reached without rounding error.
constexpr const char* kParameters = R"([
    {"name": "f", "type": "float"}, {"name": "b", "type": "bool"},
    {"name": "i", "type": "int"}, {"name": "t", "type": "trigger"}, {"name": "t2", "type": "trigger"}])";

/// Idle (looping, 1 s) with one instant transition to Target under `conditions`.
std::string OneTransition(const std::string& conditions) {
  // `conditions` is pasted in unquoted, so it must be a complete JSON array with its brackets.
  // Target has no transition of its own: once reached, it stays current however many more frames
  // are stepped.
  return std::string(R"({"parameters": )") + kParameters + R"(, "layers": [{"name": "Base Layer", "states": [
      {"name": "Idle", "loop": true, "transitions": [{"to": "Target", "duration": 0, "conditions": )" +
         conditions + R"(}]},
      {"name": "Target", "loop": true}]}]})";
}

// One row of the table below. `set` is a plain function pointer, so only lambdas without captures
// fit; that also lets the whole table be constexpr.
struct ConditionCase {
  const char* what;
  const char* conditions;
  void (*set)(Animator&);
  bool fires;
};
// googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ConditionCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.what; }

constexpr ConditionCase kConditionCases[] = {
    {"float above", R"([{"parameter": "f", "mode": "greater", "threshold": 0.5}])",
     [](Animator& a) { a.SetFloat("f", 0.6f); }, true},
    {"float at threshold is not above", R"([{"parameter": "f", "mode": "greater", "threshold": 0.5}])",
     [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
    {"float below", R"([{"parameter": "f", "mode": "less", "threshold": 0.5}])",
     [](Animator& a) { a.SetFloat("f", 0.4f); }, true},
    {"float at threshold is not below", R"([{"parameter": "f", "mode": "less", "threshold": 0.5}])",
     [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
    {"bool true", R"([{"parameter": "b", "mode": "if"}])", [](Animator& a) { a.SetBool("b", true); }, true},
    {"bool true, mode left out", R"([{"parameter": "b"}])", [](Animator& a) { a.SetBool("b", true); }, true},
    {"bool false is not true", R"([{"parameter": "b"}])", [](Animator&) {}, false},
    {"bool false", R"([{"parameter": "b", "mode": "ifNot"}])", [](Animator&) {}, true},
    {"bool true is not false", R"([{"parameter": "b", "mode": "ifNot"}])",
     [](Animator& a) { a.SetBool("b", true); }, false},
    {"int equals", R"([{"parameter": "i", "mode": "equals", "threshold": 2}])",
     [](Animator& a) { a.SetInteger("i", 2); }, true},
    {"int equals, other value", R"([{"parameter": "i", "mode": "equals", "threshold": 2}])",
     [](Animator& a) { a.SetInteger("i", 3); }, false},
    {"int not equals", R"([{"parameter": "i", "mode": "notEquals", "threshold": 2}])",
     [](Animator& a) { a.SetInteger("i", 3); }, true},
    {"int not equals, same value", R"([{"parameter": "i", "mode": "notEquals", "threshold": 2}])",
     [](Animator& a) { a.SetInteger("i", 2); }, false},
    {"int greater", R"([{"parameter": "i", "mode": "greater", "threshold": 2}])",
     [](Animator& a) { a.SetInteger("i", 3); }, true},
    {"int greater, equal value", R"([{"parameter": "i", "mode": "greater", "threshold": 2}])",
     [](Animator& a) { a.SetInteger("i", 2); }, false},
    {"int less", R"([{"parameter": "i", "mode": "less", "threshold": 2}])",
     [](Animator& a) { a.SetInteger("i", 1); }, true},
    {"trigger set", R"([{"parameter": "t"}])", [](Animator& a) { a.SetTrigger("t"); }, true},
    {"trigger unset", R"([{"parameter": "t"}])", [](Animator&) {}, false},
    {"all conditions must hold", R"([{"parameter": "b"}, {"parameter": "i", "mode": "equals", "threshold": 1}])",
     [](Animator& a) { a.SetBool("b", true); }, false},
    {"all conditions hold", R"([{"parameter": "b"}, {"parameter": "i", "mode": "equals", "threshold": 1}])",
     [](Animator& a) {
       // Both setters are needed. The row before sets only `b`, which leaves `i` different from 1,
       // and there the transition must not fire.
       a.SetBool("b", true);
       a.SetInteger("i", 1);
     },
     true},
};

class Conditions : public animtest::AnimatorFixture, public ::testing::WithParamInterface<ConditionCase> {};

// The parameters are set before the first step, so even the first evaluation sees them. Three
// frames give a wrongly firing transition time to show, and a right one cannot be undone because
// Target has no way out.
TEST_P(Conditions, DecideWhetherTheTransitionFires) {
  const ConditionCase& c = GetParam();
  Animator& animator = MakeAnimator(OneTransition(c.conditions));
  c.set(animator);
  world().StepFrames(3, 0.1f);
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).IsName("Target"), c.fires) << c.what;
}

INSTANTIATE_TEST_SUITE_P(ByParameterType, Conditions, ::testing::ValuesIn(kConditionCases));

class Transitions : public animtest::AnimatorFixture {};

// Consumption is tied to the transition firing, not to the trigger being tested: `t` passes its
// own condition on both early frames but must survive, because `b` fails beside it.
TEST_F(Transitions, FiringConsumesTheTriggersItTested) {
  Animator& animator = MakeAnimator(OneTransition(R"([{"parameter": "t"}, {"parameter": "b"}])"));
  animator.SetTrigger("t");
  // `t2` appears in no condition; it is set to show that firing clears just the triggers that the
  // transition names.
  animator.SetTrigger("t2");
  world().StepFrames(2, 0.1f);
  // Not fired (b is false): the trigger waits.
  EXPECT_TRUE(animator.GetBool("t"));
  animator.SetBool("b", true);
  world().Step(0.1f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Target"));
  EXPECT_FALSE(animator.GetBool("t"));
  EXPECT_TRUE(animator.GetBool("t2"));  // untested triggers stay set
}

// Three sources with one shared destination, all cutting over with duration 0 so that the current
// state changes on the very frame of firing. Once leaves on time alone, Loop has an exit time
// below 1 on a repeating clip, and Held has an exit time of 1 on a clip that ends; the last two
// also wait for `go`.
constexpr const char* kExitTimes = R"({
  "parameters": [{"name": "go", "type": "bool"}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Once", "length": 1, "transitions": [{"to": "After", "exitTime": 0.75, "duration": 0}]},
    {"name": "Loop", "length": 1, "loop": true,
     "transitions": [{"to": "After", "exitTime": 0.5, "duration": 0, "conditions": [{"parameter": "go"}]}]},
    {"name": "Held", "length": 1,
     "transitions": [{"to": "After", "exitTime": 1, "duration": 0, "conditions": [{"parameter": "go"}]}]},
    {"name": "After", "loop": true}
  ]}]
})";

// The played state advances in the same step that starts it, so five steps give 0.625 and the
// sixth gives 0.75. Reaching the exit time counts; it need not be passed.
TEST_F(Transitions, ExitTimeFiresOnTheFrameThatReachesIt) {
  Animator& animator = MakeAnimator(kExitTimes);
  animator.Play("Once");
  // Frames of 1/8 s: 0.75 is reached exactly at the sixth frame.
  world().StepFrames(5, 0.125f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Once"));
  world().Step(0.125f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("After"));
}

TEST_F(Transitions, ExitTimeBelowOneRecursEachPassOfALoop) {
  Animator& animator = MakeAnimator(kExitTimes);
  animator.Play("Loop");
  // Six steps bring Loop to 0.75. Setting `go` now must not fire at once, since this pass has
  // already gone by its exit point at 0.5.
  world().StepFrames(6, 0.125f);  // passes 0.5 with the condition false
  animator.SetBool("go", true);
  world().StepFrames(4, 0.125f);  // at 1.25: the exit point of this pass is still ahead
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Loop"));
  world().StepFrames(2, 0.125f);  // reaches 1.5
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("After"));
}

// An exit time of 1 or more acts as a lower bound rather than a moment to catch. After twelve
// steps 1.5 s have run on a 1 s clip, and the condition turning true later is still enough.
TEST_F(Transitions, ExitTimeFromOneOnHoldsOnceReached) {
  Animator& animator = MakeAnimator(kExitTimes);
  animator.Play("Held");
  world().StepFrames(12, 0.125f);  // past its end, waiting at the last pose
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Held"));
  animator.SetBool("go", true);
  world().Step(0.125f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("After"));
}

// Idle and Walk have different lengths, 2 s and 1 s, so a duration or offset scaled by the wrong
// state gives a different number. Idle is entered without a Play call, so tests that record it see
// "Enter Idle" on the first step. Run has no transitions and Hit has none out, which makes them
// steady places to fade to.
constexpr const char* kFades = R"({
  "parameters": [{"name": "walk", "type": "bool"}, {"name": "hit", "type": "trigger"},
                 {"name": "Mult", "type": "float", "default": 1}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "length": 2, "loop": true, "transitions": [
      {"to": "Walk", "duration": 0.25, "offset": 0.5, "conditions": [{"parameter": "walk"}]}]},
    {"name": "Walk", "length": 1, "loop": true, "speedParameter": "Mult", "transitions": [
      {"to": "Idle", "normalizedDuration": 0.5, "conditions": [{"parameter": "walk", "mode": "ifNot"}]}]},
    {"name": "Hit", "length": 0.5},
    {"name": "Run", "length": 1, "loop": true}
  ], "anyStateTransitions": [{"to": "Hit", "duration": 0, "conditions": [{"parameter": "hit"}]}]}]
})";

TEST_F(Transitions, FixedDurationTransitionReportsBothStatesUntilItEnds) {
  Animator& animator = MakeAnimator(kFades);
  Record(animator, {"Idle", "Walk"});
  world().Step(0.125f);
  animator.SetBool("walk", true);
  world().Step(0.125f);  // the transition starts here
  // Drops the enter calls made so far, so the final check sees just what happens while the
  // transition runs and ends.
  calls.clear();

  ASSERT_TRUE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // The condition is tested after the frame's time has been added, so the destination has not
  // advanced yet and stands exactly at its offset of 0.5.
  const auto next = animator.GetNextAnimatorStateInfo(0);
  EXPECT_TRUE(next.IsName("Walk"));
  EXPECT_FLOAT_EQ(next.normalizedTime, 0.5f);  // the offset
  EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).duration, 0.25f);

  world().Step(0.125f);
  EXPECT_TRUE(animator.IsInTransition(0));
  // One step into the fade: 0.125 s of 0.25 s is 0.5.
  EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).normalizedTime, 0.5f);
  world().Step(0.125f);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  // Walk's own clock runs during the transition: 0.5 offset plus two steps of 0.125 on a 1 s clip
  // is 0.75. The end of the fade must not reset it.
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
  EXPECT_FALSE(animator.GetNextAnimatorStateInfo(0).IsValid());
  EXPECT_EQ(calls, (std::vector<std::string>{"Exit Idle"}));
}

// For the length of the fade both states count as entered, so a behaviour on the source can still
// be active after the destination's enter hook has run.
TEST_F(Transitions, EnterHookFiresAtTheStartOfATransitionAndExitAtItsEnd) {
  Animator& animator = MakeAnimator(kFades);
  Record(animator, {"Idle", "Walk"});
  world().Step(0.125f);
  animator.SetBool("walk", true);
  world().Step(0.125f);
  EXPECT_EQ(calls, (std::vector<std::string>{"Enter Idle", "Enter Walk"}));
  world().StepFrames(2, 0.125f);
  EXPECT_EQ(calls, (std::vector<std::string>{"Enter Idle", "Enter Walk", "Exit Idle"}));
}

// The source here is Walk, so 0.5 of 1 s is 0.5 s; measured on Idle's 2 s it would be 1 s. That is
// long enough for the fade still to be running after two steps.
TEST_F(Transitions, NormalizedDurationIsAFractionOfTheSource) {
  Animator& animator = MakeAnimator(kFades);
  animator.Play("Walk");
  world().Step(0.125f);
  world().Step(0.125f);  // walk is false: back to Idle over half of Walk's 1 s
  ASSERT_TRUE(animator.IsInTransition(0));
  EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).duration, 0.5f);
}

// A trigger set while Hit is already current stays pending, and the single "Enter Hit" proves that
// the state was not entered again.
TEST_F(Transitions, AnyStateTransitionWinsButDoesNotRestartItsOwnState) {
  Animator& animator = MakeAnimator(kFades);
  Record(animator, {"Hit"});
  animator.Play("Run");
  world().Step(0.125f);
  animator.SetTrigger("hit");
  world().Step(0.125f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  animator.SetTrigger("hit");
  world().StepFrames(2, 0.125f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Enter Hit"}));
  EXPECT_TRUE(animator.GetBool("hit"));  // not consumed: the transition could not fire
}

TEST_F(Transitions, SpeedParameterMultipliesTheStateSpeed) {
  Animator& animator = MakeAnimator(kFades);
  // Keeps Walk's own transition to Idle from firing, as that one waits for `walk` to be false.
  animator.SetBool("walk", true);
  animator.Play("Walk");
  animator.SetFloat("Mult", 2.0f);
  world().StepFrames(2, 0.125f);
  const auto info = animator.GetCurrentAnimatorStateInfo(0);
  // Two steps of 0.125 s at speed 2 cover 0.5 s of the 1 s clip.
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(info.speed, 2.0f);
}

class CrossFades : public animtest::AnimatorFixture {};

// A requested fade differs from a condition's transition in its timing: it begins before the
// step's time is added, so the step that starts it already counts. Four steps of 0.125 s therefore
// complete the 0.5 s, and after three it is still running.
TEST_F(CrossFades, FixedTimeFadeRunsForItsSeconds) {
  Animator& animator = MakeAnimator(kFades);
  world().Step(0.125f);
  // The last argument is an offset in seconds, unlike the "offset" in the asset, which is a
  // fraction of the clip.
  ASSERT_TRUE(animator.CrossFadeInFixedTime("Run", 0.5f, 0, 0.25f));
  EXPECT_FALSE(animator.IsInTransition(0));  // takes effect at the next evaluation
  world().Step(0.125f);
  ASSERT_TRUE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("Run"));
  EXPECT_FLOAT_EQ(animator.GetNextAnimatorStateInfo(0).normalizedTime, 0.375f);  // 0.25 s offset + 0.125 s
  world().StepFrames(2, 0.125f);
  EXPECT_TRUE(animator.IsInTransition(0));
  world().Step(0.125f);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

// Three steps of 0.125 s in a 0.5 s fade give 0.75. Had the second request restarted the fade, the
// last step would leave it at 0.25.
TEST_F(CrossFades, AskingAgainForTheStateBeingFadedIntoChangesNothing) {
  Animator& animator = MakeAnimator(kFades);
  animator.CrossFadeInFixedTime("Run", 0.5f);
  world().StepFrames(2, 0.125f);
  animator.CrossFadeInFixedTime("Run", 0.5f);  // as an ability would each step
  world().Step(0.125f);
  EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).normalizedTime, 0.75f);
}

// Two fades never stack. The new request drops Idle at once, calling its exit hook before Hit is
// entered, and Run becomes the current state although its own fade was only a quarter done.
TEST_F(CrossFades, InterruptingMakesTheOldDestinationTheSource) {
  Animator& animator = MakeAnimator(kFades);
  Record(animator, {"Idle", "Run", "Hit"});
  animator.CrossFadeInFixedTime("Run", 0.5f);
  world().Step(0.125f);
  animator.CrossFadeInFixedTime("Hit", 0.25f);
  world().Step(0.125f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Run"));
  EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("Hit"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Enter Idle", "Enter Run", "Exit Idle", "Enter Hit"}));
}

TEST_F(CrossFades, ZeroDurationOrNormalizedFadeBehaveAsExpected) {
  Animator& animator = MakeAnimator(kFades);
  // A zero duration cuts over within the next step, so no transition is ever reported.
  animator.CrossFadeInFixedTime("Run", 0.0f);
  world().Step(0.125f);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Run"));

  animator.CrossFade("Idle", 0.5f);  // half of Run's 1 s
  world().Step(0.125f);
  EXPECT_FLOAT_EQ(animator.GetAnimatorTransitionInfo(0).duration, 0.5f);
  // An unknown name is refused by the return value at the call itself, with a log message, rather
  // than at the next step.
  EXPECT_FALSE(animator.CrossFade("Nowhere", 0.5f));
  EXPECT_TRUE(log().Contains("no state 'Nowhere'"));
}

// Both states of the fade were entered, so both must be left: the destination exits first, then
// the source, and only then is the new state entered.
TEST_F(CrossFades, PlayCancelsAFadeLeavingBothStates) {
  Animator& animator = MakeAnimator(kFades);
  Record(animator, {"Idle", "Run", "Hit"});
  animator.CrossFadeInFixedTime("Run", 0.5f);
  world().Step(0.125f);
  animator.Play("Hit");
  world().Step(0.125f);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Enter Idle", "Enter Run", "Exit Run", "Exit Idle", "Enter Hit"}));
}

// A behaviour that clears a bool when its state is entered: the pose parameter that led there
// fires its transition once.
class ClearBoolOnEnter : public platform::StateBehaviour {
 public:
  explicit ClearBoolOnEnter(std::string name) : m_name(std::move(name)) {}
  void OnStateEnter(Animator& animator, const platform::AnimatorStateInfo&, int) override {
    animator.SetBool(m_name, false);
    ++entered;
  }
  // Counts entries so that a test can tell one visit from several that end in the same state.
  int entered = 0;

 private:
  std::string m_name;
};

// Attack goes back to Idle on time alone, at the end of its 0.5 s. Nothing in the transitions
// resets `attack`, so without the behaviour the two states would alternate for as long as the bool
// stays true.
constexpr const char* kAttack = R"({
  "parameters": [{"name": "attack", "type": "bool"}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "loop": true, "transitions": [{"to": "Attack", "duration": 0, "conditions": [{"parameter": "attack"}]}]},
    {"name": "Attack", "length": 0.5, "behaviours": [{"type": "ClearBoolOnEnter", "m_boolName": "attack"}],
     "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0}]}
  ]}]
})";

TEST_F(Transitions, BehaviourNamedByTheAssetIsMadeByItsRegisteredFactory) {
  // Must come before MakeAnimator: a type with no factory is already reported when the animator is
  // made. The factory receives the behaviour's JSON fields and returns an error if the one it
  // needs is absent.
  world().Service<platform::AnimationService>().RegisterStateBehaviour(
      "ClearBoolOnEnter", [](const nlohmann::json& fields) -> platform::Result<std::shared_ptr<platform::StateBehaviour>> {
        if (!fields.contains("m_boolName")) return platform::MakeError("needs m_boolName");
        return std::shared_ptr<platform::StateBehaviour>(
            std::make_shared<ClearBoolOnEnter>(fields["m_boolName"].get<std::string>()));
      });
  Animator& animator = MakeAnimator(kAttack);
  animator.SetBool("attack", true);
  // Two seconds leave room for several 0.5 s attacks, so a count of 1 below shows that the bool
  // was cleared on entry.
  world().StepFrames(20, 0.1f);  // attack, back to idle after 0.5 s, and stay there
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  auto behaviour = animator.GetStateBehaviour<ClearBoolOnEnter>();
  ASSERT_NE(behaviour, nullptr);
  EXPECT_EQ(behaviour->entered, 1);
}

// Registers nothing, so it depends on factories from other tests not carrying over. The animator
// is still made and usable; just the behaviour is absent, and the lookup returns null.
TEST_F(Transitions, UnregisteredBehaviourTypeIsAnErrorNamingStateAndType) {
  Animator& animator = MakeAnimator(kAttack, "Lion");
  EXPECT_TRUE(log().Contains("Animator on 'Lion': state 'Base Layer.Attack'"));
  EXPECT_TRUE(log().Contains("'ClearBoolOnEnter' is not registered"));
  EXPECT_EQ(animator.GetStateBehaviour<ClearBoolOnEnter>(), nullptr);
}

// Hooks may play states or swap the controller; the evaluation under way must stay sound.
class SwapControllerOnEnter : public platform::StateBehaviour {
 public:
  explicit SwapControllerOnEnter(platform::AnimatorController::Shared other) : m_other(std::move(other)) {}
  void OnStateEnter(Animator& animator, const platform::AnimatorStateInfo&, int) override {
    // Runs in the middle of an evaluation, while the state being entered still belongs to the
    // controller that is replaced here.
    animator.SetController(m_other);
  }

 private:
  platform::AnimatorController::Shared m_other;
};

// The inner Play is only a request. If it took effect inside the hook, the state just entered
// would be gone before the step ended.
class PlayOnEnter : public platform::StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const platform::AnimatorStateInfo&, int) override { animator.Play("Run"); }
};

TEST_F(Transitions, HooksMayPlayOrReplaceTheController) {
  Animator& animator = MakeAnimator(kFades);
  animator.AddStateBehaviour("Hit", std::make_shared<PlayOnEnter>());
  // Entering Hit runs the hook, which asks for Run; Hit stays current for the rest of that step.
  animator.Play("Hit");
  world().Step(0.125f);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  world().Step(0.125f);  // the play asked for inside the hook applies at the next evaluation
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Run"));

  auto other = animtest::Controller(R"({"layers": [{"name": "Only", "states": [{"name": "Rest"}]}]})");
  animator.AddStateBehaviour("Idle", std::make_shared<SwapControllerOnEnter>(other));
  animator.Play("Idle");
  // The step that enters Idle swaps the controller, and the second step must carry on with the new
  // one, starting at its state Rest rather than at anything left over from Idle.
  world().StepFrames(2, 0.125f);
  EXPECT_EQ(animator.Controller(), other);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Only.Rest"));
  EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.125f);
}

}  // namespace
