#pragma once

#include <cstdint>

#include "core/history/history_entry.h"

namespace velmora::test {

// A saved flat bar 50 × 5 of steel, as the history and job-list tests start from.
inline HistoryEntry flatBarRecord(std::int64_t id, const char* shapeId = "flatBar")
{
    HistoryEntry e;
    e.id = id;
    e.date = "2024-03-05T14:07:09.000";
    e.shapeId = shapeId;
    e.shapeName = "Flat Bar";
    e.materialName = "Steel";
    e.dims = {{"W", {50, "mm"}}, {"T", {5, "mm"}}};
    return e;
}

} // namespace velmora::test
