#include "core/maths.h"

#include <cmath>

// Only exact operations come from <cmath> here (fabs, copysign, signbit).

// pi/2 in three parts: the first two of 33 bits, so that n times either is
// exact for every quadrant count n below 2^20.
static const double kHalfPi1 = 0x1.921fb544p+0;
static const double kHalfPi2 = 0x1.0b4611a6p-34;
static const double kHalfPi3 = 0x1.3198a2e037073p-69;
static const double kTwoOverPi = 0x1.45f306dc9c883p-1;
static const double kMaxQuadrants = 0x1p20;
static const double kRoundToInteger = 0x1.8p52;  // adding and taking it away rounds to an integer

// Taylor series to the 17th and 18th powers: on |r| <= pi/4 the first term
// left out is below a hundredth of an ulp.
static const double kSin[] = {-0.16666666666666666,   0.008333333333333333,   -0.0001984126984126984,
                              2.7557319223985893e-06, -2.505210838544172e-08, 1.6059043836821613e-10,
                              -7.647163731819816e-13, 2.8114572543455206e-15};
static const double kCos[] = {0.041666666666666664,    -0.001388888888888889,  2.48015873015873e-05,
                              -2.755731922398589e-07,  2.08767569878681e-09,   -1.1470745597729725e-11,
                              4.779477332387385e-14,   -1.5619206968586225e-16};

static double Polynomial(const double* c, int count, double z) {
  double p = c[count - 1];
  for (int i = count - 2; i >= 0; i--) p = c[i] + z * p;
  return p;
}

// sin and cos of r + low, |r| <= pi/4 and low what r left out: cos(r) is
// about 1 - r^2/2 and sin(r) about r for a term that small.
static double SinNear(double r, double low) {
  double z = r * r;
  return r + (r * z * Polynomial(kSin, 8, z) + low * (1.0 - 0.5 * z));
}

// 1 - z/2 is formed so that its rounding error is kept.
static double CosNear(double r, double low) {
  double z = r * r;
  double half = 0.5 * z;
  double w = 1.0 - half;
  return w + (((1.0 - w) - half) + (z * z * Polynomial(kCos, 8, z) - r * low));
}

// x = n * pi/2 + *r + *low with |*r| <= pi/4 and *low below an ulp of *r;
// returns n modulo 4, or -1 when x is no angle the game makes (not finite,
// or past a million).
static int Reduce(double x, double* r, double* low) {
  double n = (x * kTwoOverPi + kRoundToInteger) - kRoundToInteger;
  if (!(std::fabs(n) < kMaxQuadrants)) return -1;
  double a = x - n * kHalfPi1;  // exact, as is n * kHalfPi2
  double b = n * kHalfPi2;
  double c = n * kHalfPi3;
  double ab = a - b;
  double ab_error = (a - ab) - b;
  *r = ab - c;
  *low = ((ab - *r) - c) + ab_error;
  return (int)(long long)n & 3;
}

// Below this sin(x) rounds to x and cos(x) to 1 (and -0 keeps its sign).
static const double kTiny = 0x1p-27;

double Sin(double x) {
  if (std::fabs(x) < kTiny) return x;
  double r, low;
  switch (Reduce(x, &r, &low)) {
    case 0: return SinNear(r, low);
    case 1: return CosNear(r, low);
    case 2: return -SinNear(r, low);
    case 3: return -CosNear(r, low);
  }
  return NAN;
}

double Cos(double x) {
  if (std::fabs(x) < kTiny) return 1.0;
  double r, low;
  switch (Reduce(x, &r, &low)) {
    case 0: return CosNear(r, low);
    case 1: return -SinNear(r, low);
    case 2: return -CosNear(r, low);
    case 3: return SinNear(r, low);
  }
  return NAN;
}

// atan(k/8) for k = 0..8, each as the nearest double and what it leaves out.
static const double kAtanHigh[] = {0,
                                   0.12435499454676144,
                                   0.24497866312686414,
                                   0.35877067027057225,
                                   0.4636476090008061,
                                   0.5585993153435624,
                                   0.6435011087932844,
                                   0.7188299996216245,
                                   0.7853981633974483};
static const double kAtanLow[] = {0,
                                  -3.1253241424539383e-18,
                                  1.0698755618734451e-17,
                                  -2.4623815582638635e-17,
                                  2.2698777452961687e-17,
                                  -5.4556305485916264e-18,
                                  1.5834785051444286e-17,
                                  -2.1478388444456983e-17,
                                  3.061616997868383e-17};
// The series of atan to the 15th power; |u| <= 1/16 leaves the rest far below an ulp.
static const double kAtan[] = {-0.3333333333333333, 0.2,  -0.14285714285714285, 0.1111111111111111,
                               -0.09090909090909091, 0.07692307692307693, -0.06666666666666667};
static const double kPiHigh = 3.141592653589793, kPiLow = 1.2246467991473532e-16;
static const double kHalfPiHigh = 1.5707963267948966, kHalfPiLow = 6.123233995736766e-17;
static const double kQuarterPi = 0.7853981633974483, kThreeQuarterPi = 2.356194490192345;

// atan(t + low) for 0 <= t <= 1, low below an ulp of t:
// atan(c) + atan((t - c) / (1 + t c)) with c the nearest eighth.
static double AtanUnit(double t, double low) {
  int k = (int)(t * 8 + 0.5);
  double c = k * 0.125;
  double u = (t - c) / (1.0 + t * c);
  double z = u * u;
  return kAtanHigh[k] + (u + (kAtanLow[k] + low / (1.0 + t * t) + u * z * Polynomial(kAtan, 7, z)));
}

// a * b as high + low exactly (Dekker's product: each split in halves of 26 bits).
static void ExactProduct(double a, double b, double* high, double* low) {
  static const double kSplit = 0x1p27 + 1;
  double as = a * kSplit, bs = b * kSplit;
  double a1 = as - (as - a), a2 = a - a1;
  double b1 = bs - (bs - b), b2 = b - b1;
  *high = a * b;
  *low = ((a1 * b1 - *high) + a1 * b2 + a2 * b1) + a2 * b2;
}

// atan(small / large) for 0 <= small <= large, finite: the quotient and
// what its rounding left out.
static double AtanOfRatio(double small, double large) {
  double q = small / large;
  if (q == 0 || large > 0x1p1000 || q < 0x1p-900) return AtanUnit(q, 0);  // the product would over- or underflow
  double high, low;
  ExactProduct(q, large, &high, &low);
  return AtanUnit(q, ((small - high) - low) / large);
}

double Atan2(double y, double x) {
  if (x != x || y != y) return x + y;
  bool left = std::signbit(x);
  if (y == 0) return left ? std::copysign(kPiHigh, y) : y;
  if (x == 0) return std::copysign(kHalfPiHigh, y);
  if (std::isinf(x)) {
    if (std::isinf(y)) return std::copysign(left ? kThreeQuarterPi : kQuarterPi, y);
    return left ? std::copysign(kPiHigh, y) : std::copysign(0.0, y);
  }
  if (std::isinf(y)) return std::copysign(kHalfPiHigh, y);
  double ay = std::fabs(y), ax = std::fabs(x);
  double a = ay <= ax ? AtanOfRatio(ay, ax) : kHalfPiHigh - (AtanOfRatio(ax, ay) - kHalfPiLow);
  if (left) a = kPiHigh - (a - kPiLow);
  return std::copysign(a, y);
}

// The float forms: the double result rounded once.
float Sin(float x) { return (float)Sin((double)x); }
float Cos(float x) { return (float)Cos((double)x); }
float Atan2(float y, float x) { return (float)Atan2((double)y, (double)x); }
