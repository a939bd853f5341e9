// What a machine is, as the description of a record says: a short stable key and a name
// a person can read. Neither uses what the run measured (the clock, the free memory),
// so every run of one PC gets the same key.
#pragma once

#include <string>

#include "report/reader/model.h"

namespace report {

// Twelve hex digits from the vendor, brand, features and model codes, CPU count, total
// memory and the system's name and version; empty when the record has no description.
std::string MachineId(const MachineDescription& m);
// "AMD EPYC, 15 CPUs, 24103 MB, Linux 6.18"
std::string MachineName(const MachineDescription& m);

}  // namespace report
