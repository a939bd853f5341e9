// Arithmetic of the 32-bit build: N1 and N2 add three of their sums in another order;
// N5 and N8 run on the x87 unit in its own precision, rounded to single only when X
// or Y is stored, and N8 multiplies by the single-precision reciprocal of t1.
// The rest is scalar SSE single precision (the file is compiled with -mfpmath=sse).
#include "whetstone/kernels.h"
#include "whetstone/x87.h"

namespace whetstone {

void PassN1(WhetstoneState* s) {
  float e0 = s->E[0], e1 = s->E[1], e2 = s->E[2], e3 = s->E[3];
  const float m = s->T;
  for (int32_t i = 0; i < Count1 * N1Multiplier; ++i) {
    e0 = (e2 + e1 + e0 - e3) * m;
    e1 = (e0 + e1 - e2 + e3) * m;
    e2 = (e0 - e1 + e3 + e2) * m;
    e3 = (e3 - e0 + e2 + e1) * m;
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
      e0 = (e2 + e1 + e0 - e3) * m;
      e1 = (e0 + e1 - e2 + e3) * m;
      e2 = (e0 - e1 + e3 + e2) * m;
      e3 = (e3 - e0 + e2 + e1) / t2;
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
  const long double m = s->T;
  const long double two = t2;
  for (int32_t i = 1; i < Count5; ++i) {
    long double lx = x, ly = y;
    long double q = two * x87::Sin(lx) * x87::Cos(lx) / (x87::Cos(lx + ly) + x87::Cos(lx - ly) - 1.0L);
    x = static_cast<float>(m * x87::Atan(q));
    lx = x;
    q = two * x87::Sin(ly) * x87::Cos(ly) / (x87::Cos(lx + ly) + x87::Cos(lx - ly) - 1.0L);
    y = static_cast<float>(m * x87::Atan(q));
  }
  s->X = x;
  s->Y = y;
  s->T = 1.0f - s->T;
}

void PassN8(WhetstoneState* s) {
  float x = s->X;
  const long double r = static_cast<float>(1.0f / t1);
  for (int32_t i = 0; i < Count8; ++i) x = static_cast<float>(x87::Sqrt(x87::Exp(x87::Log(x) * r)));
  s->X = x;
}

double BuildExpectedResult(int loop) {
  static const double kExpected[kLoops] = {
      -1.12391686439514160, -1.12191414833068848, 1.00000000000000000, 12.00000000000000000,
      0.49904659390449524,  0.99999982118606567,  3.00000000000000000, 0.75110864639282227,
  };
  return loop >= 1 && loop <= kLoops ? kExpected[loop - 1] : 0.0;
}

}  // namespace whetstone
