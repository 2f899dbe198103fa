#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/shape_def.h"

namespace velmora {

// One standard size as its family's table gives it: dimensions in mm under the table's own column
// names (H, B, tw, tf, r, …), the published sectional area and mass per metre where the table has them.
struct SectionSize {
    std::string family;       // the table's name, e.g. "ipe"
    std::string designation;  // as published: "IPE 200", "W8×31", "NPS 2 Sch 40"
    std::string standard;     // "EN 10365:2017"
    std::map<std::string, double> dims;
    std::map<std::string, int> dimDecimals;     // each dimension's rounding as published, in its own unit
    std::map<std::string, std::string> labels;  // text columns other than designation and standard
    std::optional<double> areaCm2;
    std::optional<double> massKgPerM;
    int areaDecimals = 0;  // as published: the figure's rounding
    int massDecimals = 0;
    bool imperial = false;  // published in inches, in² and lb/ft (held here in mm, cm² and kg/m)

    bool operator==(const SectionSize&) const = default;
};

class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one family's table: a header row, then one row per size, comma-separated, UTF-8, no quoting.
// Columns "designation" and "standard" are texts, "area_cm2" and "mass_kg_m" the published figures,
// columns named in `textColumns` stay texts, every other column is a dimension in mm. A table published
// in US units has "area_in2", "weight_lb_ft" and dimensions named "<name>_in"; they are read into mm,
// cm² and kg/m with the exact factors. Throws CatalogueError naming the line of the first row that
// does not read.
std::vector<SectionSize> parseSectionTable(std::string_view family, std::string_view text,
                                           const std::vector<std::string>& textColumns = {});

// What a size weighs by. EN tables by the area their standard's formula gives from the dimensions
// (the published area is that figure rounded to three or four digits, up to 0.6 % off); US shapes and
// ASTM rebar are sold by their nominal weight, the figure in the designation, which the area only
// approximates; pipe, bar stock and gauges publish no area, so their own shape's formula weighs them.
enum class SectionWeighing { standardArea, nominalMass, shapeFormula };

// Where a family belongs: the shape whose calculator offers it, the name its group shows, and which
// of the table's columns fill the shape's own fields; the other dimensions are shown read-only.
struct SectionFamily {
    std::string family;  // the table's name
    ShapeType shape;
    std::string group;   // "IPE (EN 10365)"
    std::vector<std::pair<std::string, std::string>> fields;  // (shape field, table column)
    SectionWeighing weighing = SectionWeighing::standardArea;
};
const std::vector<SectionFamily>& sectionFamilies();
const SectionFamily* sectionFamily(std::string_view family);

// The sectional area in mm² by the formula of the size's standard, from its dimensions: root and toe
// radii for rolled sections (UPN with its tapered flanges), the corner radii EN 10219-2 sets for
// hollow sections, πd²/4 for rebar. Nothing for a family its standard gives no such formula for here.
std::optional<double> standardAreaMm2(const SectionSize& size);

// EN 10055's equal-flange tee: height h, flange width b, web and flange thickness t, root radius r1,
// flange-toe radius r2, web-toe radius r3 (mm); flange and web faces tapered 2 %.
double teeAreaMm2(double h, double b, double t, double r1, double r2, double r3);

// The columns of a family's table that are texts ("NPS", "schedule" of pipe; "area_from" of tees).
std::vector<std::string> sectionTextColumns(std::string_view family);

// Whether the size's table publishes no area for it, so that its area is its standard's formula's
// alone (a tee whose "area_from" is "dimensions").
bool areaFromDimensions(const SectionSize& size);

// The area a size weighs by, in mm²: its standard's area from the dimensions (the published one where
// there is no formula), or for a nominal weight the area that weight has in steel of 7850 kg/m³;
// nothing where its shape's formula weighs it.
std::optional<double> weighingAreaMm2(const SectionSize& size);

// The group a size is listed under: its family's, and for sheet gauges the metal's, whose gauge
// system it follows ("Aluminium gauges (Brown & Sharpe)").
std::string sectionGroup(const SectionSize& size);
// The built-in material a size is made of where its designation says so (a gauge: "Aluminium 16 ga"
// is aluminium); empty for sizes of any metal.
std::string sectionMaterial(const SectionSize& size);

// A designation or a typed filter as comparable words: lower case, letters and numbers apart
// ("hea200" and "HEA 200" are hea|200), the multiplication sign in any spelling (x, ×, *) only
// a separator, fractions as decimals ("1 1/2", "1-1/2" and "1.5" are 1.5), and EN 10365's
// "HE 200 A" as "hea 200".
std::vector<std::string> sectionTokens(std::string_view text);

// Every standard size, family by family in the order of sectionFamilies(), rows as published.
class SectionCatalogue {
public:
    // (family, table text) pairs; a table whose family is unknown is refused.
    explicit SectionCatalogue(const std::vector<std::pair<std::string, std::string>>& tables);

    const std::vector<SectionSize>& sizes() const { return m_sizes; }
    const SectionSize* find(std::string_view designation) const;

    // The sizes a shape's calculator offers that match what was typed, best first: the exact
    // designation, then sizes with every typed word as a whole word in order ("8x31": W8×31, not
    // W18×311), then with every typed word starting one in order ("hea 2": HEA 200), then those
    // whose designation merely holds the text, ignoring case, spaces and the multiplication sign;
    // within a rank in catalogue order; at most `limit`.
    std::vector<const SectionSize*> filter(ShapeType shape, std::string_view typed, std::size_t limit = 200) const;

    enum class Match { exact, words, prefixes, substring, none };
    // How well a typed text matches a designation, as filter() ranks it.
    static Match match(std::string_view typed, std::string_view designation);

    // The size's values for the shape's own fields, in mm.
    static std::map<std::string, double> shapeDims(const SectionSize& size);
    // Its other dimensions (radii, a channel's flange thickness), by column name.
    static std::vector<std::pair<std::string, double>> extraDims(const SectionSize& size);

private:
    std::vector<SectionSize> m_sizes;
    std::vector<std::string> m_keys;  // per size: the designation as filter() compares it
    std::vector<std::vector<std::string>> m_tokens;
    std::vector<ShapeType> m_shapes;
};

// The comparable form of a designation or a typed filter text.
std::string sectionKey(std::string_view text);

} // namespace velmora
