// libFuzzer target for the history file: the streaming reader must never fail unsafely, and must
// agree with the reader of parsed Json records (the same records, the members it keeps included,
// or both refuse the file). What it read writes back to text that reads as the same records,
// whole. What a history card makes of each record (its date, its size and dimensions line) is made
// safely too.
//   bash scripts/fuzz.sh history_reader
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/history/history_entry.h"
#include "core/history/history_file.h"
#include "core/history/history_text.h"

using velmora::HistoryEntry;
using velmora::Json;

namespace {

std::optional<std::vector<HistoryEntry>> throughJson(const std::string& text)
{
    try {
        const Json root = velmora::parseJson(text);
        if (!root.is_array())
            return std::nullopt;
        std::vector<HistoryEntry> out;
        for (const Json& element : root)
            if (element.is_object())
                out.push_back(HistoryEntry::fromJson(element));
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<std::vector<HistoryEntry>> streamed;
    try {
        streamed = velmora::decodeHistory(text);
    } catch (const std::exception&) {
    }
    if (streamed != throughJson(text))
        std::abort();
    std::optional<std::vector<HistoryEntry>> reported;
    try {
        velmora::ReadReport report;
        reported = velmora::decodeHistory(text, &report);
    } catch (const std::exception&) {
    }
    if (reported != streamed)
        std::abort();
    // What was read writes back to text that reads as the same records, with nothing to report.
    velmora::ReadReport again;
    if (streamed && (velmora::decodeHistory(velmora::encodeHistory(*streamed), &again) != *streamed || !again.complete()))
        std::abort();
    for (const HistoryEntry& e : streamed.value_or(std::vector<HistoryEntry>{})) {
        // A date that reads is a real moment of a real day.
        if (const auto m = velmora::history::savedMoment(e.date);
            m && (m->month < 1 || m->month > 12 || m->day < 1 || m->day > 31 || m->hour < 0 || m->hour > 23
                  || m->minute < 0 || m->minute > 59))
            std::abort();
        (void)velmora::history::dimsLine(e);
        (void)velmora::history::resultLine(e, 3);
    }
    return 0;
}
