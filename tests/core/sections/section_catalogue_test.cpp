#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

#include "core/number_text.h"
#include "core/sections/section_catalogue.h"
#include "core/calc_engine.h"

using namespace velmora;

namespace {

constexpr double pi = std::numbers::pi;

double d(const SectionSize& s, const char* key)
{
    const auto it = s.dims.find(key);
    if (it == s.dims.end())
        throw CatalogueError(s.designation + " has no " + key);
    return it->second;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Half a unit of the published figure's last digit, and a hair for the formula's own rounding.
double rounding(int decimals)
{
    return 0.5 * std::pow(10.0, -decimals) + 1e-9;
}

constexpr double inch = 25.4;
constexpr double lbPerFtInKgPerM = 0.45359237 / 0.3048;

// A dimension as published, in inches for a US table.
double published(const SectionSize& s, const char* key)
{
    return s.imperial ? d(s, key) / inch : d(s, key);
}
double halfUnit(const SectionSize& s, const char* key)
{
    const auto it = s.dimDecimals.find(key);
    return it == s.dimDecimals.end() ? 0 : 0.5 * std::pow(10.0, -it->second);
}
double areaIn2(const SectionSize& s)
{
    return *s.areaCm2 * 100 / (inch * inch);
}
double weightLbFt(const SectionSize& s)
{
    return *s.massKgPerM / lbPerFtInKgPerM;
}

// The number after the multiplication sign of "W8×31": the nominal weight in lb/ft.
std::string nominalInDesignation(const std::string& designation)
{
    const std::size_t sign = designation.find("\u00D7");
    return sign == std::string::npos ? std::string() : designation.substr(sign + 2);
}

std::string fixed(double value, int decimals)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(decimals);
    out << value;
    return out.str();
}

// An EN table: the area its standard's formula gives from the dimensions matches the published area,
// and it is what the calculator weighs by: one metre of steel (7.85 g/cm³) weighs the published mass
// to its printed digits.
void proveAreaAndMass(const SectionSize& row)
{
    const std::optional<double> areaMm2 = standardAreaMm2(row);
    ASSERT_TRUE(areaMm2) << row.designation << ": no formula";
    if (row.areaCm2) {
        EXPECT_NEAR(*areaMm2 / 100, *row.areaCm2, rounding(row.areaDecimals)) << row.designation;
    }
    ASSERT_TRUE(row.massKgPerM) << row.designation;
    // What the calculator weighs by: that area, or where a table printed the mass of its rounded
    // area, the nearest area both printed figures allow, a hair from the formula's.
    const std::optional<double> weighing = weighingAreaMm2(row);
    ASSERT_TRUE(weighing) << row.designation;
    EXPECT_LE(std::abs(*weighing - *areaMm2), 0.002 * *areaMm2) << row.designation;
    if (row.areaCm2) {
        EXPECT_NEAR(*weighing / 100, *row.areaCm2, rounding(row.areaDecimals)) << row.designation;
    }
    const CalcResult metre = CalcEngine::calculateForArea(*weighing, CalcMode::byLength, 1000.0, std::nullopt, 1, 7.85, 0);
    EXPECT_EQ(fixedText(metre.kgPerPiece, row.massDecimals), fixedText(*row.massKgPerM, row.massDecimals))
        << row.designation << ": " << *areaMm2 / 100 << " cm²";
}

// A US shape's nominal weight is its designation, exactly, and ASTM A6 lets a shape's weight or area
// differ from the specified amounts by 2.5 %: 490 lb/ft³ of steel is 3.4 lb/ft per in².
void proveNominalWeight(const SectionSize& row)
{
    ASSERT_TRUE(row.massKgPerM && row.areaCm2) << row.designation;
    EXPECT_EQ(fixed(weightLbFt(row), row.massDecimals), nominalInDesignation(row.designation)) << row.designation;
    EXPECT_LE(std::abs(3.4 * areaIn2(row) / weightLbFt(row) - 1), 0.025) << row.designation;
}

// The US Standard Gauge of 1893, ounces per square foot by gauge number: the weights the steel and
// galvanized sheet gauges are defined by.
double usStandardGaugeOz(int gauge)
{
    static const std::map<int, double> oz = {
        {3, 160}, {4, 150}, {5, 140}, {6, 130}, {7, 120}, {8, 110}, {9, 100}, {10, 90}, {11, 80}, {12, 70},
        {13, 60}, {14, 50}, {15, 45}, {16, 40}, {17, 36}, {18, 32}, {19, 28}, {20, 24}, {21, 22}, {22, 20},
        {23, 18}, {24, 16}, {25, 14}, {26, 12}, {27, 11}, {28, 10}, {29, 9}, {30, 8}};
    const auto it = oz.find(gauge);
    if (it == oz.end())
        throw CatalogueError("no US Standard Gauge " + std::to_string(gauge));
    return it->second;
}

using Proof = std::function<void(const SectionSize&)>;

// Each family's proof: its sectional area by its standard's own formula (root and toe radii for
// rolled sections, corner radii for hollow ones) and its mass from that area, or, where the table
// publishes no area, the rule its figures follow. A family without a proof here cannot be listed.
const std::map<std::string, Proof>& proofs()
{
    static const std::map<std::string, Proof> all = [] {
        std::map<std::string, Proof> p;
        // EN tables: each family's formula (root and toe radii for rolled sections, UPN's tapered
        // flanges, EN 10219-2's corner radii for hollow ones) is the one the calculator weighs by.
        for (const char* family : {"ipe", "hea", "heb", "hem", "upe", "upn", "angle_equal", "angle_unequal", "shs", "rhs", "chs"})
            p[family] = proveAreaAndMass;

        // W shapes: flanges and web with the root fillet AISC designs with (kdes − tf). The inch
        // figures are published to three significant figures, so the area computed from them is good
        // to the sum of each figure's half unit times its effect on the area.
        p["w"] = [](const SectionSize& s) {
            const double h = published(s, "H"), b = published(s, "B"), tw = published(s, "tw"),
                         tf = published(s, "tf"), k = published(s, "kdes");
            const double r = k - tf;
            const double area = 2 * b * tf + (h - 2 * tf) * tw + (4 - pi) * r * r;
            const double spread = tw * halfUnit(s, "H") + 2 * tf * halfUnit(s, "B") + (h - 2 * tf) * halfUnit(s, "tw") +
                                  std::abs(2 * b - 2 * tw - 2 * (4 - pi) * r) * halfUnit(s, "tf") +
                                  2 * (4 - pi) * r * halfUnit(s, "kdes");
            EXPECT_NEAR(area, areaIn2(s), rounding(s.areaDecimals) + spread) << s.designation;
            proveNominalWeight(s);
        };
        // C shapes: ASTM A6 publishes no radii for its channels, so their area is only bounded. With
        // the average flange thickness on the 1:6 slope, the sharp-cornered area is exact but for the
        // fillets, which add to it: it lies below the published area and within A6's 2.5 %.
        p["c"] = [](const SectionSize& s) {
            const double h = published(s, "H"), b = published(s, "B"), tw = published(s, "tw"), tf = published(s, "tf");
            const double sharp = h * tw + 2 * tf * (b - tw);
            EXPECT_LE(sharp, areaIn2(s) + rounding(s.areaDecimals)) << s.designation;
            EXPECT_LE(areaIn2(s) - sharp, 0.025 * areaIn2(s)) << s.designation;
            proveNominalWeight(s);
        };
        // ASTM A615: the nominal weight is 3.4 lb/ft per in² of nominal area, and the nominal
        // diameter that of a plain round bar of that area; each figure within its own rounding.
        p["rebar_astm"] = [](const SectionSize& s) {
            ASSERT_TRUE(s.areaCm2 && s.massKgPerM) << s.designation;
            const double dia = published(s, "D");
            const double areaHalfUnit = rounding(s.areaDecimals);
            EXPECT_NEAR(pi * dia * dia / 4, areaIn2(s), areaHalfUnit + pi * dia / 2 * halfUnit(s, "D")) << s.designation;
            EXPECT_NEAR(3.4 * areaIn2(s), weightLbFt(s), 3.4 * areaHalfUnit + rounding(s.massDecimals)) << s.designation;
        };
        // Sheet gauges by the rules behind them: steel (Manufacturers' Standard Gauge) is the US
        // Standard Gauge weight at 41.82 lb/ft² per inch, galvanized adds 2.5 oz/ft² of zinc, and
        // aluminium follows Brown & Sharpe's geometric series; to the published fourth decimal.
        p["sheet_gauge"] = [](const SectionSize& s) {
            const std::string& name = s.designation;
            const std::size_t space = name.find(' ');
            const int gauge = std::stoi(name.substr(space + 1));
            EXPECT_EQ(name.substr(space + 1 + std::to_string(gauge).size()), " ga") << name;
            const std::string kind = name.substr(0, space);
            double expected = 0;
            if (kind == "Steel")
                expected = usStandardGaugeOz(gauge) / 16 / 41.82;
            else if (kind == "Galvanized")
                expected = (usStandardGaugeOz(gauge) + 2.5) / 16 / 41.82;
            else if (kind == "Aluminium")
                expected = 0.005 * std::pow(92.0, (36.0 - gauge) / 39.0);
            else
                ADD_FAILURE() << "no gauge system for " << name;
            EXPECT_NEAR(published(s, "T"), expected, halfUnit(s, "T") + 1e-9) << name;
        };
        p["rebar_metric"] = proveAreaAndMass;
        // EN 10080's nominal area πd²/4 and mass at 7.85 kg/dm³, sizes BS 4449 does not have.
        p["rebar_din488"] = [](const SectionSize& s) {
            proveAreaAndMass(s);
            EXPECT_EQ(s.standard.find("BS 4449"), std::string::npos) << s.designation;
        };
        // EN 10055 tees. Seven sizes have a published area and mass, and the formula (tapers 2 %,
        // t at b/4 from the toe, s at h/2, fillets r1, toes r2 and r3) gives each of them. Those seven
        // chose where t and s are measured and which corners carry r2 and r3 among the few ways a
        // drawing can put them; nothing was fitted to a number. The other seven sizes are weighed by
        // that formula alone, and their rows say so.
        p["tee"] = [](const SectionSize& s) {
            EXPECT_EQ(s.designation, "T " + std::to_string(static_cast<int>(d(s, "H"))));
            EXPECT_EQ(d(s, "H"), d(s, "B")) << s.designation;
            EXPECT_EQ(d(s, "r1"), d(s, "t")) << s.designation << ": the root radius is the thickness";
            EXPECT_EQ(d(s, "r2"), std::ceil(d(s, "t")) / 2) << s.designation << ": the flange toe half of it, to 0.5 mm";
            EXPECT_LT(d(s, "r3"), d(s, "r2")) << s.designation;
            const std::string& from = s.labels.at("area_from");
            if (from == "published") {
                EXPECT_FALSE(areaFromDimensions(s));
                proveAreaAndMass(s);
                return;
            }
            EXPECT_EQ(from, "dimensions") << s.designation;
            EXPECT_TRUE(areaFromDimensions(s));
            EXPECT_FALSE(s.areaCm2 || s.massKgPerM) << s.designation << ": a figure no table printed";
            const std::optional<double> area = standardAreaMm2(s);
            ASSERT_TRUE(area) << s.designation;
            EXPECT_EQ(weighingAreaMm2(s), area) << s.designation;
        };
        // ASME B36.10M's plain-end mass, 0.0246615·(D − t)·t kg/m (steel at 7850 kg/m³); B36.19M
        // prints the same for stainless. The designation names the row's size and schedule.
        p["pipe"] = [](const SectionSize& s) {
            ASSERT_TRUE(s.massKgPerM) << s.designation;
            const double outside = d(s, "D"), wall = d(s, "t");
            EXPECT_NEAR(0.0246615 * (outside - wall) * wall, *s.massKgPerM, rounding(s.massDecimals)) << s.designation;
            const std::string& schedule = s.labels.at("schedule");
            const bool named = schedule == "STD" || schedule == "XS" || schedule == "XXS";
            EXPECT_EQ(s.designation, "NPS " + s.labels.at("NPS") + (named ? " " : " Sch ") + schedule);
        };
        // Bar stock fills dimensions only: its designation must name them.
        const auto named = [](const char* prefix, std::vector<const char*> keys) {
            return [prefix, keys](const SectionSize& s) {
                std::string expected = prefix;
                for (std::size_t i = 0; i < keys.size(); ++i) {
                    std::ostringstream number;
                    number << d(s, keys[i]);
                    expected += (i ? "\u00D7" : " ") + number.str();
                }
                EXPECT_EQ(s.designation, expected);
                EXPECT_FALSE(s.areaCm2 || s.massKgPerM) << s.designation;
            };
        };
        p["round_bar"] = named("Round", {"D"});
        p["round_bar_stock"] = named("Round", {"D"});
        p["square_bar"] = named("Square", {"A"});
        p["hex_bar"] = named("Hex", {"AF"});
        p["flat_bar"] = named("Flat", {"W", "T"});
        return p;
    }();
    return all;
}

} // namespace

// Every row of every table passes its family's proof. A row that fails is a typo in the table.
TEST(SectionCatalogue, EveryRowsDimensionsGiveItsPublishedAreaAndMass)
{
    const std::filesystem::path folder = VELMORA_SECTIONS_DIR;
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".csv")
            continue;
        const std::string family = entry.path().stem().string();
        SCOPED_TRACE(family);
        ++tables;
        const SectionFamily* known = sectionFamily(family);
        EXPECT_NE(known, nullptr) << "no calculator offers " << family;
        const auto proof = proofs().find(family);
        if (proof == proofs().end()) {
            ADD_FAILURE() << "nothing to prove " << family << " with";
            continue;
        }
        const std::vector<SectionSize> rows = parseSectionTable(family, readFile(entry.path()), sectionTextColumns(family));
        EXPECT_FALSE(rows.empty());
        std::set<std::string> designations;
        std::map<std::string, double> outsideByNps;  // a nominal pipe size has one outside diameter
        for (const SectionSize& row : rows) {
            EXPECT_TRUE(designations.insert(row.designation).second) << row.designation << " twice";
            if (const auto nps = row.labels.find("NPS"); nps != row.labels.end()) {
                const auto [it, first] = outsideByNps.emplace(nps->second, d(row, "D"));
                EXPECT_EQ(it->second, d(row, "D")) << row.designation;
            }
            // What the calculator weighs by is there: an area, or the shape's own fields.
            if (known && known->weighing != SectionWeighing::shapeFormula) {
                EXPECT_TRUE(weighingAreaMm2(row)) << row.designation;
            }
            if (known) {
                EXPECT_EQ(SectionCatalogue::shapeDims(row).size(), known->fields.size()) << row.designation;
            }
            proof->second(row);
        }
    }
    EXPECT_GT(tables, 0);
}

TEST(SectionCatalogue, ATableThatDoesNotReadSaysWhere)
{
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "ipe line 0: no header"},
        {"name,H\nIPE 80,80\n", "ipe line 1: the header must start with designation,standard"},
        {"designation,standard,H\nIPE 80,EN,80\nIPE 100,EN\n", "ipe line 3: 2 cells for 3 columns"},
        {"designation,standard,H\nIPE 80,EN,8O\n", "ipe line 2: H is not a number greater than 0: \"8O\""},
        {"designation,standard,H\nIPE 80,EN,-1\n", "ipe line 2: H is not a number greater than 0: \"-1\""},
        {"designation,standard,H\n,EN,80\n", "ipe line 2: no designation"},
    };
    for (const Case& c : cases) {
        try {
            parseSectionTable("ipe", c.text);
            ADD_FAILURE() << c.text << " read without an error";
        } catch (const CatalogueError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // An area or mass the table leaves empty was not published; an empty dimension is an error.
    const std::vector<SectionSize> unpublished =
        parseSectionTable("tee", "designation,standard,H,area_cm2,mass_kg_m\nT 20,EN 10055:1995,20,,\n");
    ASSERT_EQ(unpublished.size(), 1u);
    EXPECT_FALSE(unpublished[0].areaCm2 || unpublished[0].massKgPerM);
    EXPECT_THROW(parseSectionTable("tee", "designation,standard,H,area_cm2\nT 20,EN 10055:1995,,1.1\n"), CatalogueError);

    // A spreadsheet's byte-order mark and line ends are fine; the published figures keep their rounding.
    const std::vector<SectionSize> rows = parseSectionTable(
        "ipe", "\xEF\xBB\xBF" "designation,standard,H,area_cm2,mass_kg_m\r\nIPE 80,EN 10365:2017,80,7.64,6.0\r\n");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].designation, "IPE 80");
    EXPECT_EQ(rows[0].dims.at("H"), 80.0);
    EXPECT_EQ(rows[0].areaDecimals, 2);
    EXPECT_EQ(rows[0].massDecimals, 1);
}

// What a calculator offers: its shape's sizes whose designation holds what was typed, however the
// user spells spaces, case and the multiplication sign.
TEST(SectionCatalogue, FilterFindsSizesAsTypedAndFillsTheShapesFields)
{
    const SectionCatalogue catalogue({
        {"upn", "designation,standard,H,B,tw,tf,r1,r2,area_cm2,mass_kg_m\nUPN 200,EN 10365:2017,200,75,8.5,11.5,11.5,6,32.2,25.3\n"},
        {"hea", "designation,standard,H,B,tw,tf,r,area_cm2,mass_kg_m\n"
                "HEA 120,EN 10365:2017,114,120,5,8,12,25.34,19.9\n"
                "HEA 200,EN 10365:2017,190,200,6.5,10,18,53.83,42.3\n"
                "HEA 220,EN 10365:2017,210,220,7,11,18,64.34,50.5\n"},
        {"w", "designation,standard,H,B,tw,tf,r,area_cm2,mass_kg_m\nW8×31,ASTM A6/A6M,203.2,203.1,7.2,11,10,58.9,46.1\n"},
    });
    const auto names = [](const std::vector<const SectionSize*>& sizes) {
        std::vector<std::string> out;
        for (const SectionSize* s : sizes)
            out.push_back(s->designation);
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(catalogue.filter(ShapeType::beam, "hea 2")), (Names{"HEA 200", "HEA 220"}));
    EXPECT_EQ(names(catalogue.filter(ShapeType::beam, "HEA2")), (Names{"HEA 200", "HEA 220"}));
    EXPECT_EQ(names(catalogue.filter(ShapeType::beam, "8x31")), (Names{"W8×31"}));
    EXPECT_EQ(names(catalogue.filter(ShapeType::beam, "8×31")), (Names{"W8×31"}));
    EXPECT_EQ(names(catalogue.filter(ShapeType::beam, "")), (Names{"HEA 120", "HEA 200", "HEA 220", "W8×31"}));
    EXPECT_EQ(names(catalogue.filter(ShapeType::channel, "hea")), Names{});
    EXPECT_EQ(names(catalogue.filter(ShapeType::beam, "", 2)), (Names{"HEA 120", "HEA 200"}));

    // A channel's one thickness is its web; the flange thickness and radii are shown beside.
    const SectionSize* upn = catalogue.find("UPN 200");
    ASSERT_NE(upn, nullptr);
    EXPECT_EQ(SectionCatalogue::shapeDims(*upn), (std::map<std::string, double>{{"B", 75}, {"H", 200}, {"t", 8.5}}));
    EXPECT_EQ(SectionCatalogue::extraDims(*upn),
              (std::vector<std::pair<std::string, double>>{{"r1", 11.5}, {"r2", 6}, {"tf", 11.5}}));
    EXPECT_EQ(catalogue.find("UPN 999"), nullptr);

    const std::vector<std::pair<std::string, std::string>> unknown = {{"ibeam", "designation,standard\n"}};
    EXPECT_THROW(SectionCatalogue{unknown}, CatalogueError);
}

// The filter puts what the user meant first: the exact designation, then whole words in order, then
// words begun, then any other text it holds; the ways users write sizes all find them.
TEST(SectionCatalogue, FilterRanksWhatWasMeantFirstHoweverItIsSpelt)
{
    const SectionCatalogue catalogue({
        {"hea", "designation,standard,H,B,tw,tf,r,area_cm2,mass_kg_m\n"
                "HEA 200,EN 10365:2017,190,200,6.5,10,18,53.83,42.3\n"
                "HEA 220,EN 10365:2017,210,220,7,11,18,64.34,50.5\n"},
        {"w", "designation,standard,H,B,tw,tf,r,area_cm2,mass_kg_m\n"
              "W18×311,ASTM A6/A6M,566,287,38.6,43.8,10,590,463\n"
              "W8×31,ASTM A6/A6M,203.2,203.1,7.2,11,10,58.9,46.1\n"},
        {"angle_equal", "designation,standard,A,B,t,r1,r2,area_cm2,mass_kg_m\n"
                        "L 50×50×4,EN 10056-1,50,50,4,7,3.5,3.89,3.06\n"
                        "L 50×50×5,EN 10056-1,50,50,5,7,3.5,4.80,3.77\n"
                        "L 150×150×15,EN 10056-1,150,150,15,16,8,43.0,33.8\n"},
        {"pipe", "designation,standard,NPS,schedule,D,t,mass_kg_m\n"
                 "NPS 1 Sch 40,ASME B36.10M,1,40,33.4,3.38,2.50\n"
                 "NPS 1 1/2 Sch 40,ASME B36.10M,1 1/2,40,48.3,3.68,4.05\n"
                 "NPS 10 Sch 40,ASME B36.10M,10,40,273.1,9.27,60.31\n"},
        {"rebar_astm", "designation,standard,D_in,area_in2,weight_lb_ft\n#4 rebar,ASTM A615,0.5,0.2,0.668\n"},
    });
    struct Case {
        ShapeType shape;
        const char* typed;
        std::vector<std::string> first;  // the list's head, in order
    };
    const Case cases[] = {
        {ShapeType::beam, "8x31", {"W8×31", "W18×311"}},
        {ShapeType::beam, "8×31", {"W8×31", "W18×311"}},
        {ShapeType::beam, "8*31", {"W8×31", "W18×311"}},
        {ShapeType::beam, "w8x31", {"W8×31"}},
        {ShapeType::beam, "W 8 x 31", {"W8×31"}},
        {ShapeType::beam, "hea200", {"HEA 200"}},
        {ShapeType::beam, "HE 200 A", {"HEA 200"}},
        {ShapeType::beam, "hea 2", {"HEA 200", "HEA 220"}},
        {ShapeType::beam, "HEA2", {"HEA 200", "HEA 220"}},
        {ShapeType::beam, "", {"HEA 200", "HEA 220", "W18×311", "W8×31"}},
        {ShapeType::angle, "50x5", {"L 50×50×5", "L 50×50×4"}},
        {ShapeType::angle, "l 50x50x4", {"L 50×50×4"}},
        {ShapeType::roundTube, "nps 1.5", {"NPS 1 1/2 Sch 40"}},
        {ShapeType::roundTube, "nps 1-1/2", {"NPS 1 1/2 Sch 40"}},
        {ShapeType::roundTube, "1 1/2", {"NPS 1 1/2 Sch 40"}},
        {ShapeType::roundTube, "nps 1", {"NPS 1 Sch 40", "NPS 1 1/2 Sch 40", "NPS 10 Sch 40"}},
        {ShapeType::roundTube, "nps 1 1/", {"NPS 1 1/2 Sch 40"}},  // half typed: still there
        {ShapeType::rebar, "#4", {"#4 rebar"}},
        {ShapeType::beam, "upn 120", {}},
        {ShapeType::channel, "hea", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const SectionSize* s : catalogue.filter(c.shape, c.typed))
            got.push_back(s->designation);
        if (c.first.empty())
            EXPECT_TRUE(got.empty()) << c.typed;
        else
            EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + std::min(got.size(), c.first.size())), c.first)
                << "\"" << c.typed << "\"";
    }
    using M = SectionCatalogue::Match;
    EXPECT_EQ(SectionCatalogue::match("ipe 200", "IPE 200"), M::exact);
    EXPECT_EQ(SectionCatalogue::match("8x31", "W8×31"), M::words);
    EXPECT_EQ(SectionCatalogue::match("8x31", "W18×311"), M::substring);
    EXPECT_EQ(SectionCatalogue::match("50x5", "L 50×50×4"), M::prefixes);
    EXPECT_EQ(SectionCatalogue::match("ipe 2", "UPE 200"), M::none);
}

// A sheet gauge belongs to its metal: it is listed under that metal's gauge system and names the
// built-in material it is made of; other sizes name none.
TEST(SectionCatalogue, AGaugeNamesItsMetal)
{
    const std::vector<SectionSize> gauges = parseSectionTable(
        "sheet_gauge", "designation,standard,T_in\nSteel 16 ga,MSG,0.0598\nGalvanized 16 ga,GSG,0.0635\nAluminium 16 ga,B&S,0.0508\n");
    ASSERT_EQ(gauges.size(), 3u);
    EXPECT_EQ(sectionMaterial(gauges[0]), "Steel");
    EXPECT_EQ(sectionMaterial(gauges[1]), "Galvanized (GI)");
    EXPECT_EQ(sectionMaterial(gauges[2]), "Aluminium");
    EXPECT_NE(sectionGroup(gauges[0]), sectionGroup(gauges[2]));
    const std::vector<SectionSize> ipe =
        parseSectionTable("ipe", "designation,standard,H,B,tw,tf,r,area_cm2,mass_kg_m\nIPE 200,EN,200,100,5.6,8.5,12,28.48,22.4\n");
    EXPECT_EQ(sectionMaterial(ipe[0]), "");
    EXPECT_EQ(sectionGroup(ipe[0]), "IPE (EN 10365)");
}

namespace {

// The area inside a closed outline whose corners are rounded to the given radii, each arc drawn as
// many short chords: an integration of the drawing, independent of the closed form.
double roundedOutlineArea(const std::vector<std::pair<double, double>>& corners, const std::vector<double>& radii)
{
    std::vector<std::pair<double, double>> outline;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto [px, py] = corners[i];
        if (radii[i] == 0) {
            outline.push_back(corners[i]);
            continue;
        }
        const auto unit = [&](std::pair<double, double> to) {
            const double dx = to.first - px, dy = to.second - py, l = std::hypot(dx, dy);
            return std::pair{dx / l, dy / l};
        };
        const auto [ax, ay] = unit(corners[(i + n - 1) % n]);
        const auto [bx, by] = unit(corners[(i + 1) % n]);
        const double angle = std::acos(ax * bx + ay * by), r = radii[i];
        const double along = r / std::tan(angle / 2), out = r / std::sin(angle / 2);
        const double mx = ax + bx, my = ay + by, ml = std::hypot(mx, my);
        const double cx = px + mx / ml * out, cy = py + my / ml * out;
        const double from = std::atan2(py + ay * along - cy, px + ax * along - cx);
        double sweep = std::atan2(py + by * along - cy, px + bx * along - cx) - from;
        sweep = std::remainder(sweep, 2 * pi);
        for (int k = 0; k <= 4000; ++k)
            outline.emplace_back(cx + r * std::cos(from + sweep * k / 4000), cy + r * std::sin(from + sweep * k / 4000));
    }
    double twice = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto [x0, y0] = outline[i];
        const auto [x1, y1] = outline[(i + 1) % outline.size()];
        twice += x0 * y1 - x1 * y0;
    }
    return std::abs(twice) / 2;
}

} // namespace

// The tee's closed form is its drawing: the tapered outline (flange faces 2 % with t at b/4 from the
// toe, web faces 2 % with t at h/2) with its root, flange-toe and web-toe corners rounded, integrated.
TEST(SectionCatalogue, TheTeeAreaIsTheAreaOfItsDrawing)
{
    struct Case {
        double h, t, r1, r2, r3;
    };
    const Case cases[] = {{20, 3, 3, 1.5, 1}, {50, 6, 6, 3, 1.5}, {140, 15, 15, 7.5, 4}, {60, 7, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        const double b = c.h, slope = 0.02;
        const auto flange = [&](double x) { return c.t + slope * (b / 4 - x); };     // its underside, x >= 0
        const auto web = [&](double y) { return c.t / 2 + slope * (c.h / 2 - y); };  // half its width at depth y
        double x = c.t / 2;
        for (int i = 0; i < 100; ++i)  // where the web's face meets the flange's
            x = web(flange(x));
        const std::vector<std::pair<double, double>> corners = {
            {-b / 2, 0}, {b / 2, 0}, {b / 2, flange(b / 2)}, {x, flange(x)},
            {web(c.h), c.h}, {-web(c.h), c.h}, {-x, flange(x)}, {-b / 2, flange(b / 2)}};
        const std::vector<double> radii = {0, 0, c.r2, c.r1, c.r3, c.r3, c.r1, c.r2};
        EXPECT_NEAR(teeAreaMm2(c.h, b, c.t, c.r1, c.r2, c.r3), roundedOutlineArea(corners, radii), 1e-3);
    }
}
