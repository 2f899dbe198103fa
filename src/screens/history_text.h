#pragma once

#include <string>
#include <string_view>

#include "models/history_entry.h"
#include "widgets/results_card.h"

namespace velmora::history {

// "05/03/2024  14:07" from the saved ISO 8601 date-time; a time with a zone (Z or an offset) is
// shown in UTC, a date alone at 00:00; text that is not such a date is shown as stored.
std::string dateText(std::string_view iso);

// "12.5 kg  •  61.7 SAR  •  2 pc", the price part only when there is one, in the record's own
// currency, the current decimals and the unit weights are shown in.
std::string resultLine(const HistoryEntry& entry, int decimals, WeightUnit unit = WeightUnit::kg);

// "Flat Bar — Steel"
std::string titleLine(const HistoryEntry& entry);

} // namespace velmora::history
