// Arithmetic of the 64-bit build: N1 and N2 add from left to right; N5 and N8 call
// the single-precision library functions sin, cos, log and exp (part of what the
// benchmark measures), and N5 works in mixed precision: single-precision numerator and
// cosine sum, double-precision subtraction, division, atan and multiplication,
// rounded to single when stored. The square root is the SSE instruction.
#include <math.h>
#include <xmmintrin.h>

#include "whetstone/kernels.h"

namespace whetstone {

namespace {

inline float SinF(float x) { return sinf(x); }
inline float CosF(float x) { return cosf(x); }
inline float LogF(float x) { return logf(x); }
inline float ExpF(float x) { return expf(x); }
inline double AtanD(double x) { return atan(x); }
inline float SqrtF(float x) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); }

}  // namespace

void PassN1(WhetstoneState* s) {
  float e0 = s->E[0], e1 = s->E[1], e2 = s->E[2], e3 = s->E[3];
  const float m = s->T;
  for (int32_t i = 0; i < Count1 * N1Multiplier; ++i) {
    e0 = (e0 + e1 + e2 - e3) * m;
    e1 = (e0 + e1 - e2 + e3) * m;
    e2 = (e0 - e1 + e2 + e3) * m;
    e3 = (-e0 + e1 + e2 + e3) * m;
  }
  s->E[0] = e0;
  s->E[1] = e1;
  s->E[2] = e2;
  s->E[3] = e3;
  s->T = 1.0f - m;
}

void PassN2(WhetstoneState* s) {
  float e0 = s->E[0], e1 = s->E[1], e2 = s->E[2], e3 = s->E[3];
  const float m = s->T;
  for (int32_t i = 0; i < Count2; ++i) {
    for (int r = 0; r < 6; ++r) {
      e0 = (e0 + e1 + e2 - e3) * m;
      e1 = (e0 + e1 - e2 + e3) * m;
      e2 = (e0 - e1 + e2 + e3) * m;
      e3 = (-e0 + e1 + e2 + e3) / t2;
    }
  }
  s->E[0] = e0;
  s->E[1] = e1;
  s->E[2] = e2;
  s->E[3] = e3;
  s->T = 1.0f - m;
}

void PassN5(WhetstoneState* s) {
  float x = s->X, y = s->Y;
  const float m = s->T;
  for (int32_t i = 1; i < Count5; ++i) {
    float num = t2 * SinF(x) * CosF(x);
    float den = CosF(x + y) + CosF(x - y);
    x = static_cast<float>(m * AtanD(num / (den - 1.0)));
    num = t2 * SinF(y) * CosF(y);
    den = CosF(x + y) + CosF(x - y);
    y = static_cast<float>(m * AtanD(num / (den - 1.0)));
  }
  s->X = x;
  s->Y = y;
  s->T = 1.0f - m;
}

void PassN8(WhetstoneState* s) {
  float x = s->X;
  const float d = t1;
  for (int32_t i = 0; i < Count8; ++i) x = SqrtF(ExpF(LogF(x) / d));
  s->X = x;
}

double BuildExpectedResult(int loop) {
  static const double kExpected[kLoops] = {
      -1.12475013732910156, -1.12274742126464844, 1.00000000000000000, 12.00000000000000000,
      0.49909302592277527,  0.99999982118606567,  3.00000000000000000, 0.75110626220703125,
  };
  return loop >= 1 && loop <= kLoops ? kExpected[loop - 1] : 0.0;
}

}  // namespace whetstone
