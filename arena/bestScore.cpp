/*
 * Shows the current score and the stored record, then raises the record if it was beaten.
 */
#include "arena/bestScore.h"

#include <string>

#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Text.h"

namespace game {

void bestScore::showScore() {
  if (platform::ui::Text* text = scoreText.Get()) text->SetText(std::to_string(score));
  auto& settings = GetWorld().Service<platform::SettingsStore>();
  // Read before the write below: with 40 stored and a score of 55, the label shows 40 and 55 is
  // saved.
  const int best = settings.GetInt(kBestScoreKey, 0);
  if (platform::ui::Text* text = bestScoreText.Get()) text->SetText(std::to_string(best));
  if (best < score) settings.SetInt(kBestScoreKey, score);
}

}  // namespace game
