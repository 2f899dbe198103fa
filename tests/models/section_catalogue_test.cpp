#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>

#include "models/section_catalogue.h"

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

// EN 10219-2's outer corner radius of a cold-formed hollow section, by wall thickness.
double outerCornerRadius(double t)
{
    return t <= 6 ? 2 * t : t <= 10 ? 2.5 * t : 3 * t;
}

// Each family's sectional area in mm² by its standard's own formula: root and toe radii for rolled
// sections, corner radii for hollow ones. A family without a formula here cannot be proven.
const std::map<std::string, std::function<double(const SectionSize&)>>& areaFormulas()
{
    static const std::map<std::string, std::function<double(const SectionSize&)>> formulas = [] {
        std::map<std::string, std::function<double(const SectionSize&)>> f;
        const auto parallelI = [](const SectionSize& s) {
            const double h = d(s, "H"), b = d(s, "B"), tw = d(s, "tw"), tf = d(s, "tf"), r = d(s, "r");
            return 2 * b * tf + (h - 2 * tf) * tw + (4 - pi) * r * r;
        };
        for (const char* family : {"ipe", "hea", "heb", "hem"})
            f[family] = parallelI;
        f["upe"] = [](const SectionSize& s) {
            const double h = d(s, "H"), b = d(s, "B"), tw = d(s, "tw"), tf = d(s, "tf"), r = d(s, "r");
            return 2 * b * tf + (h - 2 * tf) * tw + (2 - pi / 2) * r * r;
        };
        // Taper flanges: 8 % up to UPN 300 with tf at B/2 from the back of the web, 5 % above with tf
        // at the middle of the outstand; fillets and toe roundings sit in corners of 90° + the slope.
        f["upn"] = [](const SectionSize& s) {
            const double h = d(s, "H"), b = d(s, "B"), tw = d(s, "tw"), tf = d(s, "tf"), r1 = d(s, "r1"), r2 = d(s, "r2");
            const bool steep = h <= 300;
            const double p = steep ? 0.08 : 0.05;
            const double tm = steep ? tf - p * tw / 2 : tf;
            const double theta = pi / 2 + std::atan(p);
            const double k = 1 / std::tan(theta / 2) - (pi - theta) / 2;
            return h * tw + 2 * (b - tw) * tm + 2 * k * (r1 * r1 - r2 * r2);
        };
        const auto angle = [](const SectionSize& s) {
            const double a = d(s, "A"), b = d(s, "B"), t = d(s, "t"), r1 = d(s, "r1"), r2 = d(s, "r2");
            return t * (a + b - t) + (1 - pi / 4) * (r1 * r1 - 2 * r2 * r2);
        };
        f["angle_equal"] = angle;
        f["angle_unequal"] = angle;
        const auto hollow = [](const SectionSize& s) {
            const double h = d(s, "H"), b = d(s, "B"), t = d(s, "t");
            const double ro = outerCornerRadius(t), ri = ro - t;
            return 2 * t * (b + h - 2 * t) - (4 - pi) * (ro * ro - ri * ri);
        };
        f["shs"] = hollow;
        f["rhs"] = hollow;
        f["chs"] = [](const SectionSize& s) { return pi * (d(s, "D") - d(s, "t")) * d(s, "t"); };
        return f;
    }();
    return formulas;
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

} // namespace

// Every row of every table: its area from its dimensions matches the published area, and the
// published mass is that area in steel (7850 kg/m³), each within the rounding of the published
// figure. A row that fails is a typo in the table.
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
        EXPECT_NE(sectionFamily(family), nullptr) << "no calculator offers " << family;
        const auto formula = areaFormulas().find(family);
        if (formula == areaFormulas().end()) {
            ADD_FAILURE() << "no area formula to prove " << family << " with";
            continue;
        }
        const std::vector<SectionSize> rows = parseSectionTable(family, readFile(entry.path()));
        EXPECT_FALSE(rows.empty());
        for (const SectionSize& row : rows) {
            const double areaCm2 = formula->second(row) / 100;
            if (row.areaCm2) {
                EXPECT_NEAR(areaCm2, *row.areaCm2, rounding(row.areaDecimals)) << row.designation;
            }
            ASSERT_TRUE(row.massKgPerM) << row.designation;
            // Tables derive the mass from the exact area or from the published (rounded) one.
            const double massRounding = rounding(row.massDecimals);
            const bool fromExact = std::abs(areaCm2 * 0.785 - *row.massKgPerM) <= massRounding;
            const bool fromPublished = row.areaCm2 && std::abs(*row.areaCm2 * 0.785 - *row.massKgPerM) <= massRounding;
            EXPECT_TRUE(fromExact || fromPublished)
                << row.designation << ": " << *row.massKgPerM << " kg/m for " << areaCm2 << " cm²";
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
