// The loops that are the same in both builds, the set-up, the loop table and the
// dispatch of one pass.
#include "whetstone/kernels.h"

namespace whetstone {

int32_t Count1, Count2, Count3, Count4, Count5, Count6, Count7, Count8;

WhetstoneState MainState;
WhetstoneState Thread2State = {{0, 0, 0, 0}, 0, 0, 0, 0, 0, 0, 0.49999976f};

void InitLoopCounts() {
  Count1 = 12 * X100;
  Count2 = 14 * X100;
  Count3 = 345 * X100;
  Count4 = 210 * X100;
  Count5 = 32 * X100;
  Count6 = 899 * X100;
  Count7 = 616 * X100;
  Count8 = 93 * X100;
}

namespace {

struct LoopRow {
  const char* label;
  int32_t* count;
  int32_t opsPerIteration;
  bool mflops;
};

const LoopRow kLoopTable[kLoops] = {
    {"N1 floating point", &Count1, 16, true},  {"N2 floating point", &Count2, 96, true},
    {"N3 if then else  ", &Count3, 3, false},  {"N4 fixed point   ", &Count4, 15, false},
    {"N5 sin,cos etc.  ", &Count5, 26, false}, {"N6 floating point", &Count6, 6, true},
    {"N7 assignments   ", &Count7, 3, false},  {"N8 exp,sqrt etc. ", &Count8, 4, false},
};

}  // namespace

void PassN3(WhetstoneState* s) {
  int32_t j = s->J;
  for (int32_t i = 0; i < Count3; ++i) {
    j = (j == 1) ? 2 : 3;
    j = (j > 2) ? 0 : 1;
    j = (j < 1) ? 1 : 0;
  }
  s->J = j;
}

// The indices are masked to 0..3 so that a pass started from any state (thread 2
// may finish a pass of another loop after the set-up) never stores outside E.
// The working copies are unsigned: from such a state the products can overflow, and
// unsigned arithmetic wraps as the processor's integer instructions do (signed
// overflow would be undefined). Each figure is the same 32-bit signed value.
void PassN4(WhetstoneState* s) {
  uint32_t j = static_cast<uint32_t>(s->J), k = static_cast<uint32_t>(s->K), l = static_cast<uint32_t>(s->L);
  float* e = s->E;
  for (int32_t i = 0; i < Count4; ++i) {
    j = j * (k - j) * (l - k);
    k = l * k - (l - j) * k;
    l = (l - k) * (k + j);
    e[(l - 2) & 3] = static_cast<float>(static_cast<int32_t>(j + k + l));
    e[(k - 2) & 3] = static_cast<float>(static_cast<int32_t>(j * k * l));
  }
  s->J = static_cast<int32_t>(j);
  s->K = static_cast<int32_t>(k);
  s->L = static_cast<int32_t>(l);
}

void PassN7(WhetstoneState* s) {
  int32_t j = s->J & 3, k = s->K & 3, l = s->L & 3;
  float* e = s->E;
  for (int32_t i = 0; i < Count7; ++i) {
    e[j] = e[k];
    e[k] = e[l];
    e[l] = e[j];
  }
}

void PassN6(WhetstoneState* s, float mul) {
  float x = s->X, y = s->Y, z = s->Z;
  for (int32_t i = 0; i < Count6; ++i) {
    x = mul * (y + z);
    y = t1 * (x + z);
    z = (x + y) / t2;
  }
  s->X = x;
  s->Y = y;
  s->Z = z;
}

void SetUpLoop(int loop) {
  WhetstoneState* both[2] = {&MainState, &Thread2State};
  for (WhetstoneState* s : both) {
    switch (loop) {
      case 1:
        s->E[0] = 1.0f;
        s->E[1] = -1.0f;
        s->E[2] = -1.0f;
        s->E[3] = -1.0f;
        break;
      case 2:
        break;
      case 3:
        s->J = 1;
        break;
      case 4:
        s->J = 1;
        s->K = 2;
        s->L = 3;
        break;
      case 5:
        s->X = 0.5f;
        s->Y = 0.5f;
        break;
      case 6:
        s->X = 1.0f;
        s->Y = 1.0f;
        s->Z = 1.0f;
        break;
      case 7:
        s->J = 0;
        s->K = 1;
        s->L = 2;
        s->E[0] = 1.0f;
        s->E[1] = 2.0f;
        s->E[2] = 3.0f;
        break;
      case 8:
        s->X = 0.75f;
        t1 = 0.50000024f;
        break;
      default:
        break;
    }
  }
  if (loop == 1 || loop == 2 || loop == 5) MainState.T = t;
}

void WhetstonePass(int loop, WhetstoneState* s) {
  switch (loop) {
    case 1:
      PassN1(s);
      break;
    case 2:
      PassN2(s);
      break;
    case 3:
      PassN3(s);
      break;
    case 4:
      PassN4(s);
      break;
    case 5:
      PassN5(s);
      break;
    // The main thread multiplies by the constant t, thread 2 by its own T.
    case 6:
      PassN6(s, s == &Thread2State ? s->T : t);
      break;
    case 7:
      PassN7(s);
      break;
    case 8:
      PassN8(s);
      break;
    default:
      break;
  }
}

const char* LoopLabel(int loop) { return loop >= 1 && loop <= kLoops ? kLoopTable[loop - 1].label : ""; }

float OpsPerPass(int loop) {
  if (loop < 1 || loop > kLoops) return 0.0f;
  const LoopRow& row = kLoopTable[loop - 1];
  return static_cast<float>(*row.count * row.opsPerIteration);
}

bool IsMflopsLoop(int loop) { return loop >= 1 && loop <= kLoops && kLoopTable[loop - 1].mflops; }

float ResultValue(int loop, const WhetstoneState& s) {
  switch (loop) {
    case 1:
    case 2:
      return s.E[3];
    case 3:
      return static_cast<float>(s.J);
    case 4:
      return s.E[0] + s.E[1];
    case 5:
      return s.Y;
    case 6:
      return s.Z;
    case 7:
      return s.E[2];
    case 8:
      return s.X;
    default:
      return 0.0f;
  }
}

double ExpectedResults(int loop) { return BuildExpectedResult(loop); }

}  // namespace whetstone
