// The game's maths routines: the float forms give the correctly rounded
// value (so every platform agrees with the exact answer, not with one C
// library), the double forms are within an ulp of it, and the edges (signed
// zeros, infinities, NaN) are those of the C library's functions. The same
// table runs in the Windows build under Wine.
#include "core/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Exact values from a 300-bit reference, as hex floats: the argument and
// the results in double, then the argument rounded to float and its results.
struct SinCosCase {
  // Sin and Cos of the double argument may land one ulp either side of these values; the float
  // columns below must match bit for bit.
  double x, sin, cos;
  // Each float result is the exact function of the rounded argument, not the double result
  // rounded, so near a zero of the function the two can differ even in sign.
  float xf, sinf, cosf;
};
// Each row is run through both the double and float overloads by SineAndCosineOfTheGamesAngles; a
// new row needs all six values, with the float ones correctly rounded, since they are compared
// with exact equality.
const SinCosCase kSinCos[] = {
    {0x0.0p+0, 0x0.0p+0, 0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0, 0x1.0000000000000p+0},
    {0x1.0000000000000p-1, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1, 0x1.0000000000000p-1, 0x1.eaee880000000p-2, 0x1.c152800000000p-1},
    {0x1.0000000000000p+0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1, 0x1.0000000000000p+0, 0x1.aed5480000000p-1, 0x1.14a2800000000p-1},
    {-0x1.0000000000000p+0, -0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1, -0x1.0000000000000p+0, -0x1.aed5480000000p-1, 0x1.14a2800000000p-1},
    {0x1.921fb5119a314p-1, 0x1.6a09e6442188bp-1, 0x1.6a09e68bc5f0ep-1, 0x1.921fb60000000p-1, 0x1.6a09e60000000p-1, 0x1.6a09e60000000p-1},
    {0x1.921fb5119a314p+0, 0x1.fffffffffffffp-1, 0x1.954502234c4c6p-27, 0x1.921fb60000000p+0, 0x1.0000000000000p+0, -0x1.777a5c0000000p-25},
    {0x1.921fb5119a314p+1, 0x1.954502234c4c6p-26, -0x1.ffffffffffffdp-1, 0x1.921fb60000000p+1, -0x1.777a5c0000000p-24, -0x1.0000000000000p+0},
    {0x1.2d97c7cd33a4fp+2, -0x1.ffffffffffffap-1, -0x1.2ff3c19a79394p-25, 0x1.2d97c80000000p+2, -0x1.0000000000000p+0, 0x1.99bc5c0000000p-27},
    {0x1.921fb5119a314p+2, -0x1.954502234c4c4p-25, 0x1.ffffffffffff6p-1, 0x1.921fb60000000p+2, 0x1.777a5c0000000p-23, 0x1.0000000000000p+0},
    {-0x1.0c15236111763p+0, -0x1.bb67ae63bf0a8p-1, 0x1.0000003a7ee12p-1, -0x1.0c15240000000p+0, -0x1.bb67b00000000p-1, 0x1.fffffe0000000p-2},
    {0x1.eff3e7d9f9e76p+0, 0x1.ddfe411cc36edp-1, -0x1.6ef801139c132p-2, 0x1.eff3e80000000p+0, 0x1.ddfe420000000p-1, -0x1.6ef8020000000p-2},
    {0x1.8ec5d7d396c63p+1, 0x1.ace22d551f7d8p-6, -0x1.ffd315b6b18d8p-1, 0x1.8ec5d80000000p+1, 0x1.ace2180000000p-6, -0x1.ffd3160000000p-1},
    {0x1.921fb67eacae5p-1, 0x1.6a09e74646aa0p-1, 0x1.6a09e589a0cf1p-1, 0x1.921fb60000000p-1, 0x1.6a09e60000000p-1, 0x1.6a09e60000000p-1},
    {0x1.2d97c7f2c85f0p+1, 0x1.6a09e6691ed2bp-1, -0x1.6a09e666c8a6ep-1, 0x1.2d97c80000000p+1, 0x1.6a09e60000000p-1, -0x1.6a09e60000000p-1},
    {0x1.921fb5a7ed197p+1, -0x1.8ea91fae59d9ap-25, -0x1.ffffffffffff6p-1, 0x1.921fb60000000p+1, -0x1.777a5c0000000p-24, -0x1.0000000000000p+0},
    {-0x1.0c15237db38a0p+1, -0x1.bb67ae8fcc235p-1, -0x1.ffffffdc64bfap-2, -0x1.0c15240000000p+1, -0x1.bb67ae0000000p-1, -0x1.0000020000000p-1},
    {0x1.6000000000000p+2, -0x1.693c94e0ab057p-1, 0x1.6ad6c3c07d448p-1, 0x1.6000000000000p+2, -0x1.693c940000000p-1, 0x1.6ad6c40000000p-1},
    {0x1.4800000000000p+3, -0x1.782a648605b2ap-1, -0x1.5b5670532f73bp-1, 0x1.4800000000000p+3, -0x1.782a640000000p-1, -0x1.5b56700000000p-1},
    {-0x1.1c00000000000p+4, 0x1.c831eade0b653p-1, 0x1.d0e33cd3d799cp-2, -0x1.1c00000000000p+4, 0x1.c831ea0000000p-1, 0x1.d0e33c0000000p-2},
    {0x1.9000000000000p+6, -0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1, 0x1.9000000000000p+6, -0x1.03425c0000000p-1, 0x1.b981dc0000000p-1},
    {0x1.5798ee2308c3ap-27, 0x1.5798ee2308c3ap-27, 0x1.0000000000000p+0, 0x1.5798ee0000000p-27, 0x1.5798ee0000000p-27, 0x1.0000000000000p+0},
    {0x1.5e00000000000p+9, 0x1.16834defaadb0p-1, -0x1.ad9f150b2e096p-1, 0x1.5e00000000000p+9, 0x1.16834e0000000p-1, -0x1.ad9f160000000p-1},
};

// Same layout as SinCosCase, with y before x as in the C library's atan2.
struct Atan2Case {
  double y, x, atan2;
  float yf, xf, atan2f;
};
// The rows take y and x with each pairing of signs, so every quadrant is reached, and also a zero
// x, a tiny y or x next to a large one, and arguments far from 1.
const Atan2Case kAtan2[] = {
    {0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x1.921fb54442d18p-1, 0x1.0000000000000p+0, 0x1.0000000000000p+0, 0x1.921fb60000000p-1},
    {0x1.0000000000000p+0, -0x1.0000000000000p+0, 0x1.2d97c7f3321d2p+1, 0x1.0000000000000p+0, -0x1.0000000000000p+0, 0x1.2d97c80000000p+1},
    {-0x1.0000000000000p+0, -0x1.0000000000000p+0, -0x1.2d97c7f3321d2p+1, -0x1.0000000000000p+0, -0x1.0000000000000p+0, -0x1.2d97c80000000p+1},
    {-0x1.0000000000000p+0, 0x1.0000000000000p+0, -0x1.921fb54442d18p-1, -0x1.0000000000000p+0, 0x1.0000000000000p+0, -0x1.921fb60000000p-1},
    {0x1.0000000000000p-1, 0x1.8000000000000p+1, 0x1.52397843c9addp-3, 0x1.0000000000000p-1, 0x1.8000000000000p+1, 0x1.5239780000000p-3},
    {-0x1.8000000000000p+1, 0x1.0000000000000p-1, -0x1.67d8863bc99bdp+0, -0x1.8000000000000p+1, 0x1.0000000000000p-1, -0x1.67d8860000000p+0},
    {0x1.e200000000000p+6, -0x1.2a00000000000p+5, 0x1.dee016d0826bdp+0, 0x1.e200000000000p+6, -0x1.2a00000000000p+5, 0x1.dee0160000000p+0},
    {-0x1.9000000000000p+7, -0x1.0624dd2f1a9fcp-10, -0x1.9220092718f51p+0, -0x1.9000000000000p+7, -0x1.0624de0000000p-10, -0x1.92200a0000000p+0},
    {0x1.8000000000000p+1, -0x1.5e00000000000p+9, 0x1.9193464f42814p+1, 0x1.8000000000000p+1, -0x1.5e00000000000p+9, 0x1.9193460000000p+1},
    {0x1.4484bfeebc2a0p-100, -0x1.0000000000000p+0, 0x1.921fb54442d18p+1, 0x1.4484c00000000p-100, -0x1.0000000000000p+0, 0x1.921fb60000000p+1},
    {-0x1.0000000000000p+6, 0x0.0p+0, -0x1.921fb54442d18p+0, -0x1.0000000000000p+6, 0x0.0p+0, -0x1.921fb60000000p+0},
    {0x1.4000000000000p+2, 0x1.d83c94fb6d2acp-65, 0x1.921fb54442d18p+0, 0x1.4000000000000p+2, 0x1.d83c940000000p-65, 0x1.921fb60000000p+0},
    {0x1.999999999999ap-4, 0x1.999999999999ap-3, 0x1.dac670561bb4fp-2, 0x1.99999a0000000p-4, 0x1.99999a0000000p-3, 0x1.dac6700000000p-2},
    {-0x1.3780000000000p+8, 0x1.9bc0000000000p+8, -0x1.4b9aca48ecd47p-1, -0x1.3780000000000p+8, 0x1.9bc0000000000p+8, -0x1.4b9aca0000000p-1},
};

// Within one ulp either side of the exact value rounded.
void ExpectWithinAnUlp(double got, double want, const char* what, double arg) {
  // Infinity is only a direction for nextafter here, giving the neighbours of want on each side.
  const double inf = std::numeric_limits<double>::infinity();
  // Accepts want or one of its two neighbours: for want 1.0 that is 1.0, 1 + 2^-52 or 1 - 2^-53,
  // since the spacing halves below 1.
  EXPECT_TRUE(got == want || got == std::nextafter(want, inf) || got == std::nextafter(want, -inf))
      << what << "(" << std::hexfloat << arg << ") = " << got << ", want " << want;
}

// The double forms get the one-ulp allowance; the float forms get none.
TEST(MathsTest, SineAndCosineOfTheGamesAngles) {
  for (const SinCosCase& c : kSinCos) {
    ExpectWithinAnUlp(Sin(c.x), c.sin, "Sin", c.x);
    ExpectWithinAnUlp(Cos(c.x), c.cos, "Cos", c.x);
    // c.xf is a float, so overload resolution picks the float forms, and EXPECT_EQ demands the
    // exact correctly rounded result.
    EXPECT_EQ(Sin(c.xf), c.sinf) << std::hexfloat << c.xf;
    EXPECT_EQ(Cos(c.xf), c.cosf) << std::hexfloat << c.xf;
  }
}

// Checks every kAtan2 row through both overloads, one ulp of slack for doubles and none for
// floats.
TEST(MathsTest, ArcTangentInEveryQuadrant) {
  for (const Atan2Case& c : kAtan2) {
    // The helper takes one argument for its message, so a failure prints x; the label names both
    // arguments so the row can still be found.
    ExpectWithinAnUlp(Atan2(c.y, c.x), c.atan2, "Atan2 (y, x), x", c.x);
    // Both arguments are float, so the float overload is the one checked.
    EXPECT_EQ(Atan2(c.yf, c.xf), c.atan2f) << std::hexfloat << c.yf << ", " << c.xf;
  }
}

// Signed zeros, infinities and NaN must come out as the C library's sin, cos and atan2 give them.
TEST(MathsTest, EdgesAreTheCLibrarys) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The doubles nearest pi and pi/2; the edge rows below are compared exactly, so Atan2 must
  // return precisely these.
  const double pi = 3.141592653589793, half_pi = 1.5707963267948966;
  // Checked with signbit because -0.0 == 0.0, so an equality test could not see a lost sign.
  EXPECT_TRUE(std::signbit(Sin(-0.0)));
  EXPECT_FALSE(std::signbit(Sin(0.0)));
  // Cosine is even, so negative zero must give exactly 1.
  EXPECT_EQ(Cos(-0.0), 1.0);
  // An infinite or NaN argument has no sine or cosine and must give NaN rather than any number.
  EXPECT_TRUE(std::isnan(Sin(inf)));
  EXPECT_TRUE(std::isnan(Cos(-inf)));
  EXPECT_TRUE(std::isnan(Sin(nan)));
  struct {
    double y, x, want;
  } const kEdges[] = {
      {0.0, 1.0, 0.0},          {-0.0, 1.0, -0.0},       {0.0, -1.0, pi},       {-0.0, -1.0, -pi},
      {0.0, 0.0, 0.0},          {0.0, -0.0, pi},         {-0.0, -0.0, -pi},     {1.0, 0.0, half_pi},
      {-1.0, -0.0, -half_pi},   {inf, 3.0, half_pi},     {-inf, -3.0, -half_pi}, {3.0, inf, 0.0},
      {-3.0, inf, -0.0},        {3.0, -inf, pi},         {-3.0, -inf, -pi},     {inf, inf, pi / 4},
      {-inf, -inf, -3 * pi / 4}, {1e300, 1e-300, half_pi}, {-1e-300, -1e300, -pi},
  };
  // Each row is checked for value and sign alike; the value alone would pass 0.0 for -0.0.
  for (const auto& e : kEdges) {
    double got = Atan2(e.y, e.x);
    EXPECT_EQ(got, e.want) << "Atan2(" << e.y << ", " << e.x << ")";
    // Needed for the zero rows, where -0.0 and 0.0 compare equal, and for the rows whose result is
    // pi or -pi.
    EXPECT_EQ(std::signbit(got), std::signbit(e.want)) << "Atan2(" << e.y << ", " << e.x << ")";
  }
  // A NaN in either argument gives NaN, in the double form and, on the next line, the float one.
  EXPECT_TRUE(std::isnan(Atan2(nan, 1.0)));
  EXPECT_TRUE(std::isnan(Atan2(1.0f, std::numeric_limits<float>::quiet_NaN())));
}

// Around the whole circle, on the game's step of a degree: the identities
// hold to the last few ulps, so no quadrant is mixed up or off by a sign.
TEST(MathsTest, QuadrantsAgreeAroundTheCircle) {
  // The double nearest pi, so each angle below is the double a caller building it from degrees
  // would pass.
  const double pi = 3.141592653589793;
  // Two full turns each way, 1441 angles in all, so every quadrant is crossed several times and in
  // both directions.
  for (int degree = -720; degree <= 720; degree++) {
    double a = degree * pi / 180;
    double s = Sin(a), c = Cos(a);
    // About two ulps of 1.0 (2^-52 is about 2.2e-16) for the sum of the squares.
    EXPECT_NEAR(s * s + c * c, 1.0, 4e-16) << degree;
    // Looser than the line above, since adding pi/2 rounds once more and the angles reach about
    // 12.6, where a double's ulp is larger.
    EXPECT_NEAR(Sin(a + pi / 2), c, 4e-15) << degree;
    // Atan2 gives only one turn of angles, so it can return a itself just on this half-open range,
    // each angle in it once.
    if (degree > -180 && degree <= 180) {
      EXPECT_NEAR(Atan2(s, c), a, 4e-15) << degree;
    }
  }
}

}  // namespace
