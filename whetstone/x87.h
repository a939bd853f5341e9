// x87 instructions of our own for the loops that use the processor's transcendental
// functions, so the results do not depend on which math library the build links.
// Values are long double (the x87 80-bit format) and stay in x87 registers.
#pragma once

namespace whetstone::x87 {

inline long double Sin(long double x) {
  __asm__("fsin" : "+t"(x));
  return x;
}

inline long double Cos(long double x) {
  __asm__("fcos" : "+t"(x));
  return x;
}

// atan(y / x), quadrant by the signs of both (fpatan).
inline long double Atan2(long double y, long double x) {
  long double r;
  __asm__("fpatan" : "=t"(r) : "0"(x), "u"(y) : "st(1)");
  return r;
}

inline long double Atan(long double y) { return Atan2(y, 1.0L); }

inline long double Sqrt(long double x) {
  __asm__("fsqrt" : "+t"(x));
  return x;
}

// Natural logarithm: ln 2 x log2(x) (fldln2, fyl2x).
inline long double Log(long double x) {
  long double ln2, r;
  __asm__("fldln2" : "=t"(ln2));
  __asm__("fyl2x" : "=t"(r) : "0"(x), "u"(ln2) : "st(1)");
  return r;
}

// e to the x: 2^(x log2 e), split into an integer part for fscale and a fraction
// in [-0.5, 0.5] for f2xm1.
inline long double Exp(long double x) {
  long double l2e, n, f, r;
  __asm__("fldl2e" : "=t"(l2e));
  long double z = x * l2e;
  n = z;
  __asm__("frndint" : "+t"(n));
  f = z - n;
  __asm__("f2xm1" : "+t"(f));
  f = f + 1.0L;
  __asm__("fscale" : "=t"(r) : "0"(f), "u"(n));
  return r;
}

}  // namespace whetstone::x87
