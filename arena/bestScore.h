#pragma once
// bestScore: shows a score and the stored best score, and stores the score when it beats the
// best. On the manager object of both arena scenes.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform::ui {
class Text;
}

namespace game {

class bestScore : public platform::Behaviour {
 public:
  static constexpr const char* kBestScoreKey = "bestScore";

  /// Optional: shows `score`.
  platform::Ref<platform::ui::Text> scoreText;
  /// Optional: shows the best score from before this call.
  platform::Ref<platform::ui::Text> bestScoreText;
  /// The score to show and record.
  int score = 0;

  /// Show `score` and the stored best; store `score` as the best when it is higher.
  void showScore();
};

}  // namespace game
