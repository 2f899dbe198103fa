#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/calc_engine.h"

using namespace velmora;

namespace {

using Dims = std::map<std::string, double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One call with sensible defaults, so each case states only what it is about.
struct Call {
    ShapeType shape = ShapeType::flatBar;
    Dims dims = {{"W", 50}, {"T", 10}};
    CalcMode mode = CalcMode::byLength;
    std::optional<double> lengthMm = 1000.0;
    std::optional<double> weightKg;
    std::int64_t pieces = 1;
    double density = 7.85;
    double kgPrice = 0;

    CalcResult run() const
    {
        return CalcEngine::calculate(shape, dims, mode, lengthMm, weightKg, pieces, density, kgPrice);
    }
};

std::string messageOf(const Call& call)
{
    try {
        call.run();
    } catch (const CalcException& e) {
        EXPECT_STREQ(e.what(), e.message().c_str());
        return e.message();
    }
    return "(no error)";
}

} // namespace

TEST(CalcEngineArea, EveryShape)
{
    struct Case { ShapeType shape; Dims dims; double area; };
    const Case cases[] = {
        {ShapeType::flatBar, {{"W", 50}, {"T", 10}}, 500},
        {ShapeType::roundBar, {{"D", 20}}, 314.15926535897932},
        {ShapeType::roundTube, {{"D", 60}, {"t", 4}}, 703.71675440411366},
        {ShapeType::squareBar, {{"A", 40}}, 1600},
        {ShapeType::squareTube, {{"A", 60}, {"B", 40}, {"t", 3}}, 564},
        {ShapeType::hexagon, {{"AF", 30}}, 779.42286340599478},
        {ShapeType::angle, {{"A", 50}, {"B", 40}, {"t", 5}}, 425},
        {ShapeType::channel, {{"H", 100}, {"B", 50}, {"t", 6}}, 1128},
        {ShapeType::beam, {{"H", 200}, {"B", 100}, {"tw", 5.6}, {"tf", 8.5}}, 2724.8},
        {ShapeType::tBar, {{"W", 50}, {"H", 40}, {"t", 5}}, 425},
        {ShapeType::rebar, {{"D", 12}}, 113.09733552923255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(shapeTypeName(c.shape)));
        EXPECT_DOUBLE_EQ(CalcEngine::areaMm2(c.shape, c.dims), c.area);
        // The result carries the same area.
        Call call{.shape = c.shape, .dims = c.dims};
        EXPECT_EQ(call.run().areaMm2, CalcEngine::areaMm2(c.shape, c.dims));
    }
}

TEST(CalcEngineArea, OperationOrderFixesTheLastBits)
{
    // Values chosen so that a reordered formula gives a different double.
    const double d = 33.3, t = 1.7;
    const double tube = (d * d - (d - 2 * t) * (d - 2 * t)) * 0.7853981633974483;
    EXPECT_EQ(CalcEngine::areaMm2(ShapeType::roundTube, {{"D", d}, {"t", t}}), tube);
    EXPECT_EQ(CalcEngine::areaMm2(ShapeType::roundBar, {{"D", 0.3}}), (0.7853981633974483 * 0.3) * 0.3);
    EXPECT_EQ(CalcEngine::areaMm2(ShapeType::hexagon, {{"AF", 0.7}}), (std::sqrt(3.0) / 2 * 0.7) * 0.7);
    EXPECT_EQ(CalcEngine::areaMm2(ShapeType::beam, {{"H", 201.3}, {"B", 99.1}, {"tw", 5.7}, {"tf", 8.3}}),
              (2 * 99.1) * 8.3 + (201.3 - 2 * 8.3) * 5.7);
    const Call round{.shape = ShapeType::roundBar, .dims = {{"D", 0.3}}, .lengthMm = 1234.5, .density = 7.93};
    const double area = (0.7853981633974483 * 0.3) * 0.3;
    EXPECT_EQ(round.run().kgPerPiece, ((area * 1234.5) * 7.93) / 1000000.0);
}

TEST(CalcEngine, SheetWeighsItsVolumeAndHasNoAreaOrLength)
{
    const Call sheet{.shape = ShapeType::sheet, .dims = {{"A", 1000}, {"B", 2000}, {"T", 3}},
                     .lengthMm = std::nullopt};
    const CalcResult r = sheet.run();
    EXPECT_DOUBLE_EQ(r.kgPerPiece, 47.1);
    EXPECT_EQ(r.totalKg, r.kgPerPiece);
    EXPECT_FALSE(r.lengthMm.has_value());
    EXPECT_FALSE(r.areaMm2.has_value());
    EXPECT_EQ(r.pieces, 1);

    // The mode is not looked at for a sheet.
    Call byWeight = sheet;
    byWeight.mode = CalcMode::byWeight;
    EXPECT_EQ(byWeight.run(), r);
}

TEST(CalcEngine, ByLengthAndByWeight)
{
    const CalcResult round = Call{.shape = ShapeType::roundBar, .dims = {{"D", 20}}}.run();
    EXPECT_NEAR(round.kgPerPiece, 2.46615, 1e-5);
    EXPECT_EQ(round.lengthMm, 1000.0);

    const CalcResult flat = Call{.mode = CalcMode::byWeight, .lengthMm = std::nullopt,
                                 .weightKg = 100.0, .pieces = 2}.run();
    EXPECT_EQ(flat.kgPerPiece, 50.0);
    EXPECT_EQ(flat.totalKg, 100.0);
    ASSERT_TRUE(flat.lengthMm.has_value());
    EXPECT_NEAR(*flat.lengthMm, 12738.853503184713, 1e-9);
    EXPECT_EQ(*flat.lengthMm, (1000000.0 * 50.0) / (7.85 * 500.0));
    EXPECT_EQ(flat.pieces, 2);

    // A length given in byWeight mode is ignored, and so is a weight in byLength mode.
    EXPECT_EQ((Call{.mode = CalcMode::byWeight, .lengthMm = 5.0, .weightKg = 100.0, .pieces = 2}.run()), flat);
    EXPECT_EQ((Call{.shape = ShapeType::roundBar, .dims = {{"D", 20}}, .weightKg = 3.0}.run()), round);
}

TEST(CalcEngine, PricesAndTotals)
{
    const CalcResult priced = Call{.pieces = 3, .kgPrice = 4.5}.run();
    EXPECT_EQ(priced.kgPerPiece, ((500.0 * 1000.0) * 7.85) / 1000000.0);
    EXPECT_EQ(priced.totalKg, priced.kgPerPiece * 3);
    EXPECT_EQ(priced.pricePerPiece, 4.5 * priced.kgPerPiece);
    EXPECT_EQ(priced.totalPrice, 3 * priced.pricePerPiece);

    const CalcResult free = Call{.pieces = 3, .kgPrice = 0}.run();
    EXPECT_EQ(free.pricePerPiece, 0.0);
    EXPECT_EQ(free.totalPrice, 0.0);
}

TEST(CalcEngine, MessagesAndTheOrderOfChecks)
{
    struct Case { const char* what; Call call; const char* message; };
    const Case cases[] = {
        // Pieces, density and price come before any dimension.
        {"pieces first", {.dims = {}, .pieces = 0, .density = 0, .kgPrice = -1}, "Pieces must be at least 1"},
        {"negative pieces", {.pieces = -5}, "Pieces must be at least 1"},
        {"density zero", {.dims = {}, .density = 0, .kgPrice = -1}, "Density must be greater than 0"},
        {"density NaN", {.density = kNaN}, "Density must be greater than 0"},
        {"density inf", {.density = kInf}, "Density must be greater than 0"},
        {"price negative", {.dims = {}, .kgPrice = -1}, "Kg Price cannot be negative"},
        {"price NaN", {.kgPrice = kNaN}, "Kg Price cannot be negative"},
        {"price inf", {.kgPrice = kInf}, "Kg Price cannot be negative"},
        // Dimensions in field order; each field: missing, not finite, not positive.
        {"missing W", {.dims = {{"T", 10}}, .lengthMm = std::nullopt}, "Enter Width (W)"},
        {"missing T", {.dims = {{"W", 10}}}, "Enter Thickness (T)"},
        {"zero D before t", {.shape = ShapeType::roundTube, .dims = {{"D", 0}, {"t", 100}}},
         "Diameter (D) must be greater than 0"},
        {"negative first wins", {.dims = {{"W", -1}}}, "Width (W) must be greater than 0"},
        {"NaN", {.dims = {{"W", kNaN}, {"T", 1}}}, "Width (W) is not a valid number"},
        {"inf", {.dims = {{"W", 1}, {"T", kInf}}}, "Thickness (T) is not a valid number"},
        {"-inf", {.dims = {{"W", -kInf}, {"T", 1}}}, "Width (W) is not a valid number"},
        {"sheet fields", {.shape = ShapeType::sheet, .dims = {{"A", 1}, {"B", 1}}}, "Enter Thickness (T)"},
        {"beam web", {.shape = ShapeType::beam, .dims = {{"H", 10}, {"B", 10}, {"tf", 1}}}, "Enter Web (tw)"},
        {"hexagon", {.shape = ShapeType::hexagon, .dims = {{"AF", 0}}}, "Across Flats (AF) must be greater than 0"},
        // Geometric checks are strict: equality fails.
        {"tube wall", {.shape = ShapeType::roundTube, .dims = {{"D", 10}, {"t", 5}}},
         "Thickness (t) must be less than half the Diameter (D)"},
        {"square tube wall", {.shape = ShapeType::squareTube, .dims = {{"A", 10}, {"B", 8}, {"t", 4}}},
         "Thickness (t) must be less than half the smaller side"},
        {"angle t = A", {.shape = ShapeType::angle, .dims = {{"A", 5}, {"B", 50}, {"t", 5}}},
         "Thickness (t) must be smaller than both sides"},
        {"angle t = B", {.shape = ShapeType::angle, .dims = {{"A", 50}, {"B", 5}, {"t", 5}}},
         "Thickness (t) must be smaller than both sides"},
        {"channel height first", {.shape = ShapeType::channel, .dims = {{"H", 10}, {"B", 5}, {"t", 5}}},
         "Thickness (t) must be less than half the Height (H)"},
        {"channel t = B", {.shape = ShapeType::channel, .dims = {{"H", 100}, {"B", 5}, {"t", 5}}},
         "Thickness (t) must be smaller than the Flange (B)"},
        {"beam flange first", {.shape = ShapeType::beam, .dims = {{"H", 17}, {"B", 5}, {"tw", 5}, {"tf", 8.5}}},
         "Flange thk (tf) must be less than half the Height (H)"},
        {"beam web = B", {.shape = ShapeType::beam, .dims = {{"H", 200}, {"B", 5}, {"tw", 5}, {"tf", 8}}},
         "Web (tw) must be smaller than the Flange (B)"},
        {"tBar t = W", {.shape = ShapeType::tBar, .dims = {{"W", 5}, {"H", 50}, {"t", 5}}},
         "Thickness (t) must be smaller than Width (W) and Height (H)"},
        {"tBar t = H", {.shape = ShapeType::tBar, .dims = {{"W", 50}, {"H", 5}, {"t", 5}}},
         "Thickness (t) must be smaller than Width (W) and Height (H)"},
        // Length and weight come after the dimensions and the geometry.
        {"dims before length", {.dims = {{"T", 10}}, .lengthMm = std::nullopt}, "Enter Width (W)"},
        {"geometry before length", {.shape = ShapeType::roundTube, .dims = {{"D", 10}, {"t", 5}}, .lengthMm = std::nullopt},
         "Thickness (t) must be less than half the Diameter (D)"},
        {"no length", {.lengthMm = std::nullopt}, "Enter a Length greater than 0"},
        {"zero length", {.lengthMm = 0.0}, "Enter a Length greater than 0"},
        {"NaN length", {.lengthMm = kNaN}, "Enter a Length greater than 0"},
        {"inf length", {.lengthMm = kInf}, "Enter a Length greater than 0"},
        {"no weight", {.mode = CalcMode::byWeight}, "Enter a total Weight greater than 0"},
        {"negative weight", {.mode = CalcMode::byWeight, .weightKg = -3.0}, "Enter a total Weight greater than 0"},
        {"inf weight", {.mode = CalcMode::byWeight, .weightKg = kInf}, "Enter a total Weight greater than 0"},
        // Overflow and lost digits.
        {"area overflows", {.shape = ShapeType::roundBar, .dims = {{"D", 1e200}}}, "These dimensions give no material \u2014 check them"},
        {"wall lost in the sides", {.shape = ShapeType::squareTube, .dims = {{"A", 1e17}, {"B", 1e17}, {"t", 1}}},
         "These dimensions give no material \u2014 check them"},
        {"weight overflows", {.shape = ShapeType::roundBar, .dims = {{"D", 1e150}}, .lengthMm = 1e10},
         "Could not calculate a weight \u2014 check the inputs"},
        {"weight underflows", {.shape = ShapeType::sheet, .dims = {{"A", 1e-200}, {"B", 1e-200}, {"T", 1e-200}}},
         "Could not calculate a weight \u2014 check the inputs"},
        {"length overflows", {.dims = {{"W", 1}, {"T", 1}}, .mode = CalcMode::byWeight, .weightKg = 1e300, .density = 1e-300},
         "Could not calculate a length \u2014 check the inputs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf(c.call), c.message) << c.what;
}

TEST(CalcEngineArea, SheetHasNoArea)
{
    try {
        CalcEngine::areaMm2(ShapeType::sheet, {{"A", 1}, {"B", 1}, {"T", 1}});
        FAIL() << "no exception";
    } catch (const CalcException& e) {
        EXPECT_EQ(e.message(), "Sheet / Plate has no cross-section area \u2014 use calculate()");
    }
}

// A known area (a standard size's published one) goes through the same steps: for an area the
// shape formulas give, the result is calculate()'s to the last bit, in both modes.
TEST(CalcEngineForArea, MatchesCalculateBitForBitAndChecksTheSameInputs)
{
    const Call calls[] = {
        {},
        {.shape = ShapeType::roundTube, .dims = {{"D", 48.3}, {"t", 3.2}}, .lengthMm = 6000.0, .pieces = 7, .kgPrice = 1.35},
        {.shape = ShapeType::beam, .dims = {{"H", 200}, {"B", 100}, {"tw", 5.6}, {"tf", 8.5}}, .mode = CalcMode::byWeight,
         .lengthMm = std::nullopt, .weightKg = 1234.5, .pieces = 3, .density = 7.93},
    };
    for (const Call& c : calls) {
        const double area = CalcEngine::areaMm2(c.shape, c.dims);
        EXPECT_EQ(CalcEngine::calculateForArea(area, c.mode, c.lengthMm, c.weightKg, c.pieces, c.density, c.kgPrice),
                  c.run());
    }

    // IPE 200: 28.48 cm² published, 22.4 kg/m in steel.
    const CalcResult ipe = CalcEngine::calculateForArea(2848.0, CalcMode::byLength, 1000.0, std::nullopt, 1, 7.85, 0);
    EXPECT_NEAR(ipe.kgPerPiece, 22.4, 0.05);
    EXPECT_EQ(ipe.areaMm2, 2848.0);

    struct Case {
        double area;
        Call call;
        const char* message;
    };
    const Case cases[] = {
        {0, {}, "The section's area must be greater than 0"},
        {kNaN, {}, "The section's area must be greater than 0"},
        {-5, {}, "The section's area must be greater than 0"},
        {kInf, {}, "The section's area must be greater than 0"},
        {0, {.pieces = 0}, "Pieces must be at least 1"},  // the common checks first, as in calculate()
        {100, {.density = 0}, "Density must be greater than 0"},
        {100, {.kgPrice = -1}, "Kg Price cannot be negative"},
        {100, {.lengthMm = std::nullopt}, "Enter a Length greater than 0"},
        {100, {.mode = CalcMode::byWeight, .weightKg = 0.0}, "Enter a total Weight greater than 0"},
    };
    for (const Case& c : cases) {
        std::string message = "(no error)";
        try {
            CalcEngine::calculateForArea(c.area, c.call.mode, c.call.lengthMm, c.call.weightKg, c.call.pieces,
                                         c.call.density, c.call.kgPrice);
        } catch (const CalcException& e) {
            message = e.message();
        }
        EXPECT_EQ(message, c.message) << c.area;
    }
}
