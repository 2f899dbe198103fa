#include "core/history/history_text.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "core/number_text.h"
#include "core/calculator_input.h"

namespace velmora::history {

namespace {

// Reads exactly `digits` digits at `at`.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t digits)
{
    if (at + digits > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool leap(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(std::int64_t y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

using Moment = SavedMoment;

// Days since 1970-01-01 of a civil date (Howard Hinnant's algorithm) and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

} // namespace

// YYYY-MM-DD[Thh:mm[:ss[.fraction]][Z|±hh:mm]]
std::optional<SavedMoment> savedMoment(std::string_view s)
{
    const auto year = digitsAt(s, 0, 4);
    const auto month = digitsAt(s, 5, 2);
    const auto day = digitsAt(s, 8, 2);
    if (!year || !month || !day || s[4] != '-' || s[7] != '-' || *month < 1 || *month > 12 || *day < 1
        || *day > daysIn(*year, *month))
        return std::nullopt;
    Moment m{*year, *month, *day, 0, 0};
    if (s.size() == 10)
        return m;
    if (s[10] != 'T' && s[10] != 't' && s[10] != ' ')
        return std::nullopt;
    const auto hour = digitsAt(s, 11, 2);
    const auto minute = digitsAt(s, 14, 2);
    if (!hour || !minute || s.size() < 16 || s[13] != ':' || *hour > 23 || *minute > 59)
        return std::nullopt;
    m.hour = *hour;
    m.minute = *minute;
    std::size_t at = 16;
    if (at < s.size() && s[at] == ':') {
        const auto second = digitsAt(s, at + 1, 2);
        if (!second || *second > 59)
            return std::nullopt;
        at += 3;
        if (at < s.size() && (s[at] == '.' || s[at] == ',')) {
            std::size_t end = at + 1;
            while (end < s.size() && s[end] >= '0' && s[end] <= '9')
                ++end;
            if (end == at + 1)
                return std::nullopt;
            at = end;
        }
    }
    if (at == s.size())
        return m;  // local time
    int offsetMinutes = 0;
    if ((s[at] == 'Z' || s[at] == 'z') && at + 1 == s.size()) {
        offsetMinutes = 0;
    } else if (s[at] == '+' || s[at] == '-') {
        const auto oh = digitsAt(s, at + 1, 2);
        std::size_t next = at + 3;
        std::optional<int> om = 0;
        if (next < s.size()) {
            if (s[next] == ':')
                ++next;
            om = digitsAt(s, next, 2);
            next += 2;
        }
        if (!oh || !om || next != s.size() || *oh > 23 || *om > 59)
            return std::nullopt;
        offsetMinutes = (*oh * 60 + *om) * (s[at] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // Shown in UTC.
    std::int64_t minutes = daysFromCivil(m.year, m.month, m.day) * 1440 + m.hour * 60 + m.minute - offsetMinutes;
    std::int64_t days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const std::int64_t inDay = minutes - days * 1440;
    civilFromDays(days, m.year, m.month, m.day);
    m.hour = static_cast<int>(inDay / 60);
    m.minute = static_cast<int>(inDay % 60);
    return m;
}

std::string dimsLine(const HistoryEntry& entry)
{
    if (entry.section.empty())
        return entry.dimsSummary();
    std::string out = entry.section;
    if (entry.length)
        out += " \u00B7 " + calculator::clean(entry.length->v) + "\u00A0" + entry.length->u;
    return out;
}

std::string resultLine(const HistoryEntry& entry, int decimals, WeightUnit unit)
{
    // A number keeps its unit on its line (no-break spaces): a narrow card breaks the line only
    // between the parts.
    const std::string nbsp = "\u00A0";
    std::string out = fixedText(weightIn(entry.result.totalKg, unit), decimals) + nbsp + std::string(weightUnitName(unit));
    if (entry.result.totalPrice > 0)
        out += "  \u2022  " + fixedText(entry.result.totalPrice, decimals) + nbsp + entry.currency;
    out += "  \u2022  " + std::to_string(entry.pieces) + nbsp + "pc";
    return out;
}

std::string titleLine(const HistoryEntry& entry)
{
    return entry.shapeName + " \u2014 " + entry.materialName;
}

} // namespace velmora::history
