#pragma once

#include <string>
#include <vector>

#include "core/history/history_entry.h"

namespace velmora {

// The history file's text: one compact JSON array of the entries, in order.
std::string encodeHistory(const std::vector<HistoryEntry>& entries);
// The array's object elements in file order; other elements are skipped. Throws Json::parse_error
// for text that is not JSON, Json::out_of_range for a number beyond the double range anywhere in it,
// and Json::type_error for a top value that is not an array or a record with a value of the wrong
// kind. A repeated key counts with its last value, as in HistoryEntry::fromJson.
std::vector<HistoryEntry> decodeHistory(const std::string& text);

} // namespace velmora
