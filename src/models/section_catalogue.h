#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One standard size as its family's table gives it: dimensions in mm under the table's own column
// names (H, B, tw, tf, r, …), the published sectional area and mass per metre where the table has them.
struct SectionSize {
    std::string family;       // the table's name, e.g. "ipe"
    std::string designation;  // as published: "IPE 200", "W8×31", "NPS 2 Sch 40"
    std::string standard;     // "EN 10365:2017"
    std::map<std::string, double> dims;
    std::map<std::string, std::string> labels;  // text columns other than designation and standard
    std::optional<double> areaCm2;
    std::optional<double> massKgPerM;
    int areaDecimals = 0;  // as published: the figure's rounding
    int massDecimals = 0;

    bool operator==(const SectionSize&) const = default;
};

class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one family's table: a header row, then one row per size, comma-separated, UTF-8, no quoting.
// Columns "designation" and "standard" are texts, "area_cm2" and "mass_kg_m" the published figures,
// columns named in `textColumns` stay texts, every other column is a dimension in mm. Throws
// CatalogueError naming the line of the first row that does not read.
std::vector<SectionSize> parseSectionTable(std::string_view family, std::string_view text,
                                           const std::vector<std::string>& textColumns = {});

} // namespace velmora
