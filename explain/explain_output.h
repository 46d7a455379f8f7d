// The analysis of a pass as readable text, or as one JSON object on one line
// (docs/explain.schema.json).
#pragma once

#include <string>

#include "explain/pass_analysis.h"

namespace zerlo::explain {

std::string explainText(const PassAnalysis& pass);
std::string explainJson(const PassAnalysis& pass);

}  // namespace zerlo::explain
