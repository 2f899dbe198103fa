#include "models/section_catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velmora {

namespace {

std::vector<std::string_view> splitLine(std::string_view line)
{
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        cells.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return cells;
        start = comma + 1;
    }
}

std::optional<double> number(std::string_view cell)
{
    if (cell.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

[[noreturn]] void fail(std::string_view family, std::size_t line, const std::string& why)
{
    throw CatalogueError(std::string(family) + " line " + std::to_string(line) + ": " + why);
}

} // namespace

std::vector<SectionSize> parseSectionTable(std::string_view family, std::string_view text,
                                           const std::vector<std::string>& textColumns)
{
    std::vector<std::string> header;
    std::vector<SectionSize> rows;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;  // a byte-order mark from a spreadsheet
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::vector<std::string_view> cells = splitLine(line);
        if (header.empty()) {
            for (std::string_view cell : cells)
                header.emplace_back(cell);
            if (header.size() < 2 || header[0] != "designation" || header[1] != "standard")
                fail(family, lineNumber, "the header must start with designation,standard");
            continue;
        }
        if (cells.size() != header.size())
            fail(family, lineNumber, std::to_string(cells.size()) + " cells for " + std::to_string(header.size()) + " columns");
        SectionSize row;
        row.family = family;
        row.designation = cells[0];
        row.standard = cells[1];
        if (row.designation.empty())
            fail(family, lineNumber, "no designation");
        for (std::size_t i = 2; i < cells.size(); ++i) {
            const std::string& column = header[i];
            if (std::find(textColumns.begin(), textColumns.end(), column) != textColumns.end()) {
                row.labels[column] = std::string(cells[i]);
                continue;
            }
            const std::optional<double> value = number(cells[i]);
            if (!value || !(*value > 0))
                fail(family, lineNumber, column + " is not a number greater than 0: \"" + std::string(cells[i]) + "\"");
            const std::size_t point = cells[i].find('.');
            const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(cells[i].size() - point - 1);
            if (column == "area_cm2") {
                row.areaCm2 = value;
                row.areaDecimals = decimals;
            } else if (column == "mass_kg_m") {
                row.massKgPerM = value;
                row.massDecimals = decimals;
            }
            else
                row.dims[column] = *value;
        }
        rows.push_back(std::move(row));
    }
    if (header.empty())
        fail(family, lineNumber, "no header");
    return rows;
}

} // namespace velmora
