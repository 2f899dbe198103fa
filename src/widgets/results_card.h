#pragma once

#include <string>
#include <vector>

#include "services/calc_engine.h"

namespace velmora {

// The two settings a result needs for display: number of decimals and currency text.
struct NumberFormat {
    int decimals = 3;
    std::string currency = "SAR";
    std::string fmt(double v) const;
};

struct ResultRow {
    std::string label;
    std::string value;
    bool operator==(const ResultRow&) const = default;
};

std::vector<ResultRow> resultRows(const CalcResult& result, const NumberFormat& settings);
std::string shareSummary(const std::string& dimsText, const std::string& materialName,
                         const CalcResult& result, const NumberFormat& settings,
                         const std::string& shapeName);

} // namespace velmora
