// The data model as JSON values (nlohmann), shared by the JSON export and the page.
#pragma once

#include <nlohmann/json.hpp>

#include "report/tool/runs.h"

namespace report {

nlohmann::json MachineJson(const MachineDescription& m);
// withFigures false leaves the figures out (the page adds its own compact form).
nlohmann::json RecordJson(const Record& r, bool withFigures);
nlohmann::json ProblemJson(const Problem& p);

}  // namespace report
