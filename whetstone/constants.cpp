// The multipliers and divisors of the loops, defined apart from every loop that uses
// them. A loop that could see t2 = 2.0 would be compiled into a multiply by 0.5 in
// place of the divide the benchmark times; here their values are out of the
// compiler's sight wherever a pass is compiled, so each pass loads them at run time.
#include "whetstone/kernels.h"

namespace whetstone {

const float t = 0.49999976f;
const float t2 = 2.0f;
float t1 = 0.50000024f;

}  // namespace whetstone
