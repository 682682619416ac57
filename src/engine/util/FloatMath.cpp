// Computed in double with basic IEEE operations only (+, -, *, /, sqrt, exact rounding to an
// integer), which every platform does bit for bit alike; the result is then rounded to float.
#include "engine/util/FloatMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::fmath {

namespace {

// pi/2 split into pieces of 33 bits, so that k * piece is exact for |k| < 2^20.
constexpr double kPio2a = 1.57079632673412561417e+00;
constexpr double kPio2b = 6.07710050630396597660e-11;
constexpr double kPio2c = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPio2 = 1.57079632679489655800e+00;
constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kTwoPi = 6.28318530717958623200e+00;

// sin and cos on [-pi/4, pi/4]: Taylor series, far past float precision.
double SinPoly(double r) {
    const double z = r * r;
    double p = 1.0 / 355687428096000.0; // 1/17!
    p = p * z - 1.0 / 1307674368000.0;  // 1/15!
    p = p * z + 1.0 / 6227020800.0;     // 1/13!
    p = p * z - 1.0 / 39916800.0;       // 1/11!
    p = p * z + 1.0 / 362880.0;         // 1/9!
    p = p * z - 1.0 / 5040.0;           // 1/7!
    p = p * z + 1.0 / 120.0;            // 1/5!
    p = p * z - 1.0 / 6.0;              // 1/3!
    return r + r * z * p;
}

double CosPoly(double r) {
    const double z = r * r;
    double p = 1.0 / 20922789888000.0; // 1/16!
    p = p * z - 1.0 / 87178291200.0;   // 1/14!
    p = p * z + 1.0 / 479001600.0;     // 1/12!
    p = p * z - 1.0 / 3628800.0;       // 1/10!
    p = p * z + 1.0 / 40320.0;         // 1/8!
    p = p * z - 1.0 / 720.0;           // 1/6!
    p = p * z + 1.0 / 24.0;            // 1/4!
    p = p * z - 1.0 / 2.0;             // 1/2!
    return 1.0 + z * p;
}

// x = k * pi/2 + r with |r| <= pi/4 (about); returns k mod 4.
int Reduce(double x, double& r) {
    if (std::fabs(x) >= 1.0e6) x = std::fmod(x, kTwoPi); // exact, so still the same everywhere
    // Adding and taking away 1.5 * 2^52 rounds to the nearest integer (ties to even) in two exact
    // operations, as nearbyint does, without a call into the maths library.
    constexpr double kRound = 6755399441055744.0;
    const double k = (x * kTwoOverPi + kRound) - kRound;
    r = ((x - k * kPio2a) - k * kPio2b) - k * kPio2c;
    return static_cast<int>(static_cast<std::int64_t>(k) & 3);
}

void SinCosD(double x, double& s, double& c) {
    double r = 0.0;
    const int q = Reduce(x, r);
    const double sr = SinPoly(r);
    const double cr = CosPoly(r);
    switch (q) {
    case 0:
        s = sr;
        c = cr;
        break;
    case 1:
        s = cr;
        c = -sr;
        break;
    case 2:
        s = -sr;
        c = -cr;
        break;
    default:
        s = -cr;
        c = sr;
        break;
    }
}

// atan on [0, inf]: two half-angle steps bring the argument under tan(pi/16), then a series.
double AtanPositive(double t) {
    bool inverted = false;
    if (t > 1.0) {
        t = 1.0 / t;
        inverted = true;
    }
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double z = t * t;
    // t - t^3/3 + t^5/5 - ... + t^25/25, in Horner form.
    double sum = 0.0;
    for (int n = 13; n >= 1; --n) {
        const double term = ((n - 1) % 2 == 0 ? 1.0 : -1.0) / (2.0 * n - 1.0);
        sum = term + z * sum;
    }
    const double a = 4.0 * t * sum;
    return inverted ? kPio2 - a : a;
}

double Atan2D(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool negY = std::signbit(y);
    double a = 0.0;
    if (y == 0.0) {
        a = std::signbit(x) ? kPi : 0.0;
    } else if (x == 0.0) {
        a = kPio2;
    } else if (std::isinf(y)) {
        a = std::isinf(x) ? (x > 0 ? kPio2 / 2.0 : 3.0 * kPio2 / 2.0) : kPio2;
    } else if (std::isinf(x)) {
        a = x > 0 ? 0.0 : kPi;
    } else {
        const double t = AtanPositive(std::fabs(y) / std::fabs(x));
        a = x > 0 ? t : kPi - t;
    }
    return negY ? -a : a;
}

} // namespace

void detail::SinCosNonZero(float x, float& s, float& c) {
    if (!std::isfinite(x)) {
        s = c = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    double sd = 0.0, cd = 0.0;
    SinCosD(x, sd, cd);
    s = static_cast<float>(sd);
    c = static_cast<float>(cd);
}

// Sin and Cos alone evaluate only the series their quadrant needs: the same operations as SinCos,
// so the same bits, at half the work.
float Sin(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    if (x == 0.0f) return x; // keeps the sign of zero
    double r = 0.0;
    const int q = Reduce(x, r);
    const double v = (q & 1) ? CosPoly(r) : SinPoly(r);
    return static_cast<float>(q & 2 ? -v : v);
}

float Cos(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    if (x == 0.0f) return 1.0f;
    double r = 0.0;
    const int q = Reduce(x, r);
    const double v = (q & 1) ? SinPoly(r) : CosPoly(r);
    return static_cast<float>(q == 1 || q == 2 ? -v : v);
}

float Tan(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    if (x == 0.0f) return x;
    double s = 0.0, c = 0.0;
    SinCosD(x, s, c);
    return static_cast<float>(s / c);
}

float Atan(float x) {
    if (std::isnan(x)) return x;
    const double a = AtanPositive(std::fabs(static_cast<double>(x)));
    return x == 0.0f ? x : static_cast<float>(std::signbit(x) ? -a : a);
}

float Atan2(float y, float x) { return static_cast<float>(Atan2D(y, x)); }

float Asin(float x) {
    if (std::isnan(x) || std::fabs(x) > 1.0f) return std::numeric_limits<float>::quiet_NaN();
    if (x == 0.0f) return x;
    const double d = x;
    return static_cast<float>(Atan2D(d, std::sqrt((1.0 - d) * (1.0 + d))));
}

float Acos(float x) {
    if (std::isnan(x) || std::fabs(x) > 1.0f) return std::numeric_limits<float>::quiet_NaN();
    const double d = x;
    return static_cast<float>(Atan2D(std::sqrt((1.0 - d) * (1.0 + d)), d));
}

} // namespace engine::fmath
