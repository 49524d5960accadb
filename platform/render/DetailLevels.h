#pragma once
// DetailLevels: how finely a round primitive (sphere, capsule, cylinder) is drawn, chosen by
// its size on screen. A far-away ball of a dozen pixels drawn with a thousand triangles costs
// the rasteriser a triangle per pixel and looks no rounder than with a hundred; a ball that
// fills the view needs every segment it gets.
//
// The count is the smallest level whose outline strays from the true circle by at most
// kTolerancePixels. Each renderer keeps its level from frame to frame and drops to a coarser
// one only once it is clearly small enough for it, so a size that hovers at a boundary (a
// camera bobbing with the walk) does not make the outline flicker between two levels. Every
// renderer of a shape at one level shares one mesh.

#include <array>
#include <cstdint>
#include <unordered_map>

namespace platform {
class MeshRenderer;
}

namespace platform::render {

class DetailLevels {
 public:
  /// Segments around the axis at each level, coarsest first.
  static constexpr std::array<int, 7> kSegments = {8, 12, 16, 24, 32, 48, 64};
  static constexpr int kLevelCount = static_cast<int>(kSegments.size());
  /// How far (pixels) the drawn outline may lie inside the true circle.
  /// Three quarters of a pixel: where the outline's flat spots stay invisible on the
  /// undithered edge of a mesh, and a third fewer triangles than at half a pixel.
  static constexpr float kTolerancePixels = 0.75f;
  /// A renderer goes down a level only once the segments it needs are at most this share of
  /// the coarser level's.
  static constexpr float kDropShare = 0.85f;

  /// Segments (not rounded to a level) that keep a circle of `radiusPixels` within the
  /// tolerance: its chords stray from it by r (1 - cos(pi / n)).
  static float NeededSegments(float radiusPixels);
  /// The level for a circle of `radiusPixels` drawn last frame at level `previous` (-1 for
  /// none: the fitting level, no hysteresis).
  static int Choose(float radiusPixels, int previous);

  /// The level of `renderer` this frame, remembered for the next one.
  int LevelFor(const MeshRenderer& renderer, float radiusPixels);
  /// Forget renderers that were not drawn for a while (destroyed, hidden, another World's).
  void EndFrame();

 private:
  struct Remembered {
    uint64_t object = 0;  // the owner's id, so a new renderer at a freed address starts afresh
    uint64_t frame = 0;   // last frame drawn; 0 for a slot just made
    int level = 0;
  };
  static constexpr uint64_t kForgetAfterFrames = 120;

  std::unordered_map<const MeshRenderer*, Remembered> m_levels;
  uint64_t m_frame = 1;
};

}  // namespace platform::render
