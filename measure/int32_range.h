// The figures of every results file are 32-bit integers, in 32-bit and 64-bit builds
// alike: a value beyond that range is held at the end it lies beyond, never wrapped.
#pragma once

#include <cmath>
#include <cstdint>

namespace measure {

// trunc(value) held within the 32-bit range; NaN gives 0.
inline int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace measure
