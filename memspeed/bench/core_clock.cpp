// Prints the effective core clock in MHz: a chain of dependent one-cycle adds, timed by
// the monotonic clock (each add waits for the one before, so one add is one cycle).
#include <time.h>

#include <cstdint>
#include <cstdio>

static double Seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

int main() {
  const uint64_t adds = 400000000;  // per pass, 100 adds an iteration
  double best = 0;
  for (int pass = 0; pass < 5; ++pass) {
    uintptr_t x = 0;  // one register wide on either build
    double t0 = Seconds();
    for (uint64_t i = 0; i < adds / 100; ++i) {
#define ADD10 "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t" \
              "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
      __asm__ __volatile__(ADD10 ADD10 ADD10 ADD10 ADD10 ADD10 ADD10 ADD10 ADD10 ADD10 : "+r"(x));
    }
    double mhz = adds / (Seconds() - t0) * 1e-6;
    if (mhz > best) best = mhz;
  }
  std::printf("%.0f\n", best);
  return 0;
}
