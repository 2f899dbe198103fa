#pragma once

#include <string>
#include <vector>

#include "core/history/history_entry.h"
#include "core/read_report.h"

namespace velmora {

// The history file's text: one compact JSON array of the entries, in order.
std::string encodeHistory(const std::vector<HistoryEntry>& entries);
// The array's object elements in file order; other elements are skipped. Throws Json::parse_error
// for text that is not JSON, Json::out_of_range for a number beyond the double range anywhere in it,
// and Json::type_error for a top value that is not an array or a record with a value of the wrong
// kind. A repeated key counts with its last value, as in HistoryEntry::fromJson.
// Text nested deeper than maxJsonDepth is refused as a Json::parse_error. Unknown members of a
// record are kept in its `extra` and written back after the known ones.
std::vector<HistoryEntry> decodeHistory(const std::string& text);
// The same, adding to `report` what the records could not keep: elements that are not objects,
// members of a dimension, the length or the result this version does not know, and counts or ids
// that are not whole numbers. A file this version wrote reads complete.
std::vector<HistoryEntry> decodeHistory(const std::string& text, ReadReport* report);

} // namespace velmora
