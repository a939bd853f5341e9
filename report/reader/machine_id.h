// What a machine is, as the description of a record says: a short stable key and a name
// a person can read. Neither uses what the run measured (the clock, the free memory),
// so every run of one PC gets the same key.
//
// Two records are of one kind of machine when their keys are equal: the same CPU (vendor,
// type, brand, feature and model codes), CPU count, system name and version, and total
// memory of the same nominal size. The nominal size is the total rounded up to the next
// 4, 5, 6 or 7 times a power of two MB (16000 and 15900 MB are both 16384 MB, 12000 MB is
// 12288 MB): firmware and kernel keep slightly different amounts on twin machines, while
// a missing DIMM takes away at least a step of that scale. The series, the comparison and
// the fleet view all group records by this key, so they agree on what one machine is.
#pragma once

#include <string>

#include "report/reader/model.h"

namespace report {

// Twelve hex digits from the vendor, type, brand, feature and model codes, CPU count,
// nominal memory and the system's name and version; empty when the record has no
// description.
std::string MachineId(const MachineDescription& m);
// The total memory a machine of memoryMB usable is sold with: memoryMB rounded up to
// the next 4, 5, 6 or 7 times a power of two (memoryMB itself below 4).
int NominalMemoryMB(int memoryMB);
// "AMD EPYC, 15 CPUs, 24103 MB, Linux 6.18"
std::string MachineName(const MachineDescription& m);

}  // namespace report
