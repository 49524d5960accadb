#pragma once
// StageRun: one stage of the game played by a program instead of a finger. It owns a World
// prepared on the content folder, started on one stage with the title closed, and offers what
// a player can do there (tap, drop a held item, wait), each through the real input path
// followed by the frames it takes the stage to come to rest. Every action is written down as
// play-script steps, so what the run did can be played again with --play.
//
// The state of a run is summed up in a key: status, flags, slots, which stage objects are
// shown or gone, tap counts and done entries, done records, and how many scripted routines
// (walks, animations waited for) are under way. Two runs with equal keys are the same stage
// as far as the stage's rules can tell, but for how far those routines have come.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "stage/IngameManager.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace app {

/// One thing a player can do on a stage.
struct StageAction {
  enum class Kind { Tap, Drop, Wait };
  Kind kind = Kind::Wait;
  nlohmann::json target;  ///< tap, drop: an object path or a screen point [x, y]
  nlohmann::json from;    ///< drop: the bar slot's path
  std::string name;       ///< the object's name, for people
  int itemId = 0;         ///< drop: the item's id

  /// "tap Painting", "drop item 1 on Box", "wait".
  std::string Describe() const;
  nlohmann::json ToJson() const;
  static StageAction FromJson(const nlohmann::json& j);
};

class StageRun {
 public:
  /// Frames per second of every run; a play script steps at the same rate.
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  /// A World on `contentDir` playing stage `stage`, title closed, at rest. Fails when the
  /// content cannot be prepared or the stage has no template.
  static platform::Result<std::unique_ptr<StageRun>> Start(const std::filesystem::path& contentDir, int stage);
  ~StageRun();
  StageRun(const StageRun&) = delete;
  StageRun& operator=(const StageRun&) = delete;

  /// What a player can do now: taps on shown objects that take taps or are items, drops of
  /// each held item on each shown object with an entry for that item, and a wait while
  /// something is still under way. Empty once the stage has ended.
  std::vector<StageAction> Actions() const;
  /// Do `action` and let the stage come to rest; its play-script steps are appended to `steps`.
  void Apply(const StageAction& action, nlohmann::json& steps);

  std::string StateKey() const;
  game::IngameManager::GameStatus Status() const;
  /// The label of the final record that ended the stage; empty while it plays.
  std::string EndingLabel() const;
  int Stage() const { return m_stage; }
  /// Steps that brought the run from the loaded scene to its start (closing the title).
  const nlohmann::json& OpeningSteps() const { return m_opening; }
  platform::World& GetWorld() { return *m_world; }

 private:
  StageRun(std::unique_ptr<platform::World> world, int stage);
  platform::GameObject* StageRoot() const;
  game::IngameManager* Manager() const;
  /// Step until the stage is at rest: at least `minFrames`, then until no timer or tween of
  /// the stage is pending and the key has not changed for a while. Returns the frames stepped.
  int Settle(int minFrames);
  /// Step through the stage's opening until what runs has stopped changing; what runs then
  /// (a looping flight) runs for good and is no reason to wait. Returns the frames stepped.
  int SettleOpening();
  /// Step until the key changes (or a limit); returns the frames stepped.
  int WaitForChange();
  /// Something is under way that may change the stage without a player's action.
  bool Busy() const;
  /// Close the item pop-up while it is open, as a player would before going on.
  void ClosePopups(nlohmann::json& steps);
  void Tap(const nlohmann::json& target, const std::string& label, nlohmann::json& steps);

  std::unique_ptr<platform::World> m_world;
  int m_stage = 0;
  nlohmann::json m_opening = nlohmann::json::array();
  // What runs for as long as the stage lives (a looping flight): not a reason to wait.
  size_t m_baseRoutines = 0;
  size_t m_baseTweens = 0;
};

}  // namespace app
