#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/history/history_entry.h"
#include "core/results_card.h"

namespace velmora::history {

// The moment a saved ISO 8601 date-time names, as the history shows it: a time with a zone (Z or
// an offset) in UTC, a date alone at 00:00. Nothing for text that is not such a date (it is shown
// as stored).
struct SavedMoment {
    std::int64_t year;
    int month, day, hour, minute;
    bool operator==(const SavedMoment&) const = default;
};
std::optional<SavedMoment> savedMoment(std::string_view iso);

// The card's second line: a standard size with its length ("HEA 200 · 6 m"), else the dimensions.
std::string dimsLine(const HistoryEntry& entry);

// "12.5 kg  •  61.7 SAR  •  2 pc", the price part only when there is one, in the record's own
// currency, the current decimals and the unit weights are shown in.
std::string resultLine(const HistoryEntry& entry, int decimals, WeightUnit unit = WeightUnit::kg);

// "Flat Bar — Steel"
std::string titleLine(const HistoryEntry& entry);

} // namespace velmora::history
