// The fixed position of every plotter step that can raise a run-time error or polls for
// one; a run-time error message names the step by it.
#pragma once

#include <cstdint>

namespace zerlo::position {

// The values rise down the list and none repeats, so a number in an error message leads back to
// one step; a new entry needs an unused value.
inline constexpr std::uint16_t afterStart = 125;
inline constexpr std::uint16_t selectGraphicsMode = 138;
inline constexpr std::uint16_t waitForKey = 300;
inline constexpr std::uint16_t drawXAxis = 330;
inline constexpr std::uint16_t afterXAxis = 346;
inline constexpr std::uint16_t drawYAxis = 370;
inline constexpr std::uint16_t afterYAxis = 384;
inline constexpr std::uint16_t locateCoefficientPrompt = 440;
inline constexpr std::uint16_t inputCoefficients = 450;
inline constexpr std::uint16_t afterCoefficients = 462;
// det3 is stored and polled before det2 is computed, so a fault pending from it is reported as
// 560, not 591.
inline constexpr std::uint16_t afterDet3 = 560;
inline constexpr std::uint16_t afterDet2 = 591;
inline constexpr std::uint16_t locateVerdict = 600;
// The three tests of det2 are each polled on every pass, even after one has printed its verdict.
inline constexpr std::uint16_t testDet2Negative = 616;
inline constexpr std::uint16_t testDet2Zero = 643;
inline constexpr std::uint16_t testDet2Positive = 670;
inline constexpr std::uint16_t testDet3Zero = 697;
inline constexpr std::uint16_t testDet3NonZero = 728;
inline constexpr std::uint16_t startXLoop = 785;
inline constexpr std::uint16_t startYLoop = 828;
inline constexpr std::uint16_t powerOfX = 900;
inline constexpr std::uint16_t powerOfY = 920;
inline constexpr std::uint16_t afterF = 950;
inline constexpr std::uint16_t testF = 972;
// Used only where |f| is below 0.35, while the progress positions after it serve every grid point.
inline constexpr std::uint16_t plotCurvePoint = 1000;
inline constexpr std::uint16_t afterPoint = 1017;
inline constexpr std::uint16_t locateProgress = 1030;
inline constexpr std::uint16_t printX = 1045;
inline constexpr std::uint16_t printY = 1060;
inline constexpr std::uint16_t stepY = 1092;
// The loop tests also run ahead of the first body, so a trace begins 785, 1180, 1203, 828, 1110,
// 1133, 900: execution does not follow the numeric order.
inline constexpr std::uint16_t testYStepSign = 1110;
inline constexpr std::uint16_t testYEnd = 1133;
inline constexpr std::uint16_t stepX = 1162;
inline constexpr std::uint16_t testXStepSign = 1180;
inline constexpr std::uint16_t testXEnd = 1203;
inline constexpr std::uint16_t inputAnswer = 1240;

}  // namespace zerlo::position
