#pragma once
// ArenaSigns: what the arena shows of the player's fortunes beyond the score. Each frame it
// looks at the player's creature: the level display reads its level, a rise of the level pops
// up the level-up sign for a moment (growing in, then fading out), and when the creature is
// eaten it vanishes from view with its name label while the game-over panel's caption says it
// was eaten; a match that runs out of time says so instead. It only shows: the match's
// state is not touched.

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform::ui {
class Text;
}

namespace platform {
class World;
}

namespace game {

class gameManage;
class playerControl;

class ArenaSigns : public platform::Behaviour {
 public:
  /// Shows the player's level as "Lv.N", N counting from 1 (optional).
  platform::Ref<platform::ui::Text> levelText;
  /// Shown for signSeconds when the level rises; a CanvasGroup on it fades it (optional).
  platform::Ref<platform::GameObject> levelUpSign;
  /// The game-over panel's caption (optional).
  platform::Ref<platform::ui::Text> endCaption;
  std::string eatenText = "たべられた！";
  std::string timeUpText = "タイムアップ！";
  /// Seconds the level-up sign stays.
  float signSeconds = 1.6f;

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShowLevel(int level);
  void AnimateSign();
  void ShowEaten();
  void ShowEnd();

  /// The T on the first active object tagged `tag`, as World::FindWithTag and GetComponent
  /// give it; looked for again only when that answer may have changed (the object no longer
  /// first, active or tagged so, or its components changed), not every frame.
  template <class T>
  struct Tagged {
    platform::Ref<platform::GameObject> object;
    platform::Ref<T> component;
    uint64_t componentsVersion = 0;
    T* Get(platform::World& world, const char* tag);
  };

  Tagged<playerControl> m_player;
  Tagged<gameManage> m_match;
  int m_level = -1;
  float m_signAge = -1.0f;  // seconds since the sign popped up; negative while hidden
  bool m_eatenShown = false;
  bool m_endShown = false;
};

}  // namespace game
