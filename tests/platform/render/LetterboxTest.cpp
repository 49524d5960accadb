/*
 * Checks how a 640 x 1136 canvas is fitted into a window and how window points map into the fitted
 * view. Fit gets the size both in pixels and in window units, which differ on high-density
 * displays. The Letterbox it returns then converts points and deltas with that ratio, turning y
 * upwards on the way.
 */
#include "platform/render/Letterbox.h"

#include <gtest/gtest.h>

namespace {

using platform::Vec2;
using platform::render::Letterbox;

const Vec2 kCanvas{640, 1136};

// The expected rectangle is in drawable pixels. For 1920 x 1080 the scale is 1080 / 1136, so the
// width is 608.45, cut to 608, and x is (1920 - 608) / 2 = 656. For 640 x 1400 the spare 264 rows
// split into bars of 132.
struct FitCase {
  const char* name;
  Vec2 drawable;
  Vec2 window;
  int x, y, width, height;
};

// Worked by hand: scale = min(dw / 640, dh / 1136), the view centred, bars floor-rounded.
const FitCase kFits[] = {
    {"Exact", {640, 1136}, {640, 1136}, 0, 0, 640, 1136},
    {"HalfSize", {320, 568}, {320, 568}, 0, 0, 320, 568},
    {"SquareHasSideBars", {1000, 1000}, {1000, 1000}, 218, 0, 563, 1000},
    {"LandscapeHasSideBars", {1920, 1080}, {1920, 1080}, 656, 0, 608, 1080},
    {"TallHasTopAndBottomBars", {640, 1400}, {640, 1400}, 0, 132, 640, 1136},
    {"HighDensity", {1280, 2272}, {640, 1136}, 0, 0, 1280, 2272},
};

class LetterboxFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFitTest, KeepsThePortraitShapeCentred) {
  const FitCase& c = GetParam();
  const Letterbox box = Letterbox::Fit(c.drawable, c.window, kCanvas);
  EXPECT_EQ(box.x, c.x);
  EXPECT_EQ(box.y, c.y);
  EXPECT_EQ(box.width, c.width);
  EXPECT_EQ(box.height, c.height);
  EXPECT_EQ(box.ScreenSize(), Vec2(c.width, c.height));
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFitTest, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LetterboxTest, WindowPointsBecomeViewPixelsFromTheBottomLeft) {
  // A square window: the view is 563 x 1000 starting 218 pixels in.
  const Letterbox box = Letterbox::Fit({1000, 1000}, {1000, 1000}, kCanvas);
  EXPECT_EQ(box.ToScreen({218, 1000}), Vec2(0, 0)) << "the view's bottom-left corner";
  EXPECT_EQ(box.ToScreen({500, 250}), Vec2(282, 750));
  // ToScreen does not clamp: this point gets x 100 - 218 = -118 and the next one 682, past the
  // width of 563, which is how Contains can tell them from points in the view.
  EXPECT_FALSE(box.Contains(box.ToScreen({100, 500}))) << "a point on the left bar";
  EXPECT_FALSE(box.Contains(box.ToScreen({900, 500}))) << "a point on the right bar";
  EXPECT_TRUE(box.Contains(box.ToScreen({500, 500})));
  // A delta is a difference of two points, so the view's offset of 218 plays no part in it.
  EXPECT_EQ(box.ToScreenDelta({3, 4}), Vec2(3, -4)) << "window y grows down, screen y up";
}

TEST(LetterboxTest, HighDensityWindowsScaleUnitsToPixels) {
  const Letterbox box = Letterbox::Fit({1280, 2272}, {640, 1136}, kCanvas);
  // Two pixels per unit: x is 320 * 2 = 640 and y is (1136 - 568) * 2 = 1136, so the window's
  // centre stays the view's centre.
  EXPECT_EQ(box.ToScreen({320, 568}), Vec2(640, 1136));
  EXPECT_EQ(box.ToScreen({0, 1136}), Vec2(0, 0));
  EXPECT_EQ(box.ToScreenDelta({1, 1}), Vec2(2, -2));
}

}  // namespace
