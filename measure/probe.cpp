/*
 * Holds the active table of machine calls, which begins as a copy of the real table, so replacing
 * entries leaves the real one intact.
 */
#include "measure/probe.h"

namespace measure {

namespace {

const MachineProbe kRealProbe = {
    plat::CounterNow,           plat::CounterFrequency, plat::Cpuid,
    plat::ReadTimeStampCounter, plat::ReadSystemFacts,  plat::SystemFactsSource,
};

MachineProbe activeProbe = kRealProbe;

}  // namespace

MachineProbe& Probe() { return activeProbe; }
const MachineProbe& RealProbe() { return kRealProbe; }

}  // namespace measure
