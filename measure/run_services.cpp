/*
 * Holds the system calls in use as a changeable copy of a constant table, so entries can be
 * replaced and later restored.
 */
#include "measure/run_services.h"

#include "platform/platform.h"

namespace measure {

namespace {

time_t WallClock() { return std::time(nullptr); }

const RunServices kRealServices = {plat::AlignedAlloc, plat::AlignedFree, plat::SleepMilliseconds, WallClock, 50000};

RunServices activeServices = kRealServices;

}  // namespace

RunServices& Services() { return activeServices; }
const RunServices& RealServices() { return kRealServices; }

}  // namespace measure
