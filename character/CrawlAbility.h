#pragma once
// CrawlAbility: crawling with a very short capsule, through an enter animation, a crawling
// loop and a stand-up animation. It starts on a press (the stage's scripted crawl arrives as
// one) or by itself under a ceiling in the band where only crawling fits, and stands up on a
// leave request (or on losing the ground) only where there is room. The character moves by
// input only while the crawling loop plays.

#include <cstdint>
#include <string>

#include "character/ThirdPersonAbility.h"

namespace game {

class CrawlAbility : public ThirdPersonAbility {
 public:
  /// How far above m_CapsuleHeight a ceiling still leaves only crawling.
  static constexpr float kCrawlBand = 0.25f;

  /// Layers that count as a ceiling: 0, 14, 18, 19 and 25.
  int32_t m_ObstacleMask = 34357249;
  /// Capsule height while crawling.
  float m_CapsuleHeight = 0.5f;
  /// Turn speed while crawling (degrees/s per radian), standing still or moving.
  float m_TurnSpeed = 50.0f;
  /// Crawl by itself when the space above is low.
  bool m_AutoCrawl = true;
  std::string m_CrawlingState = "Crawl";
  std::string m_FinishCrawl = "Crawl To Stand";

  /// Blocked (false) only when a ceiling lies in the crawl band above the feet.
  bool IsFreeAbove() const;

  void Reset() override;
  /// Grounded (after a latched press).
  bool TryEnterAbility() override;
  /// A ceiling in the crawl band, grounded, auto crawl on.
  bool ForceEnterAbility() override;
  void OnEnterAbility() override;
  void FixedUpdateAbility() override;
  /// The ground is gone and the capsule can grow back: leave for the fall.
  bool TryExitAbility() override;

 private:
  bool LeaveRequested() const;
};

}  // namespace game
