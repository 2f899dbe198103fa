#include <gtest/gtest.h>

#include <cmath>

#include "core/number_text.h"
#include "core/weight_unit.h"

using namespace velmora;

// Each case against its exact value: the pound is 0.45359237 kg by definition, the foot 0.3048 m,
// so every figure below is the exact quotient, worked out to 17 digits in decimal arithmetic.
TEST(WeightUnit, ConversionsMatchTheExactValues)
{
    EXPECT_EQ(weightToKg(1, WeightUnit::lb), 0.45359237);
    EXPECT_EQ(weightToKg(100, WeightUnit::lb), 45.359237);
    EXPECT_EQ(weightToKg(2000, WeightUnit::lb), 907.18474);  // the short ton
    EXPECT_EQ(weightToKg(7.5, WeightUnit::kg), 7.5);
    EXPECT_EQ(weightIn(7.5, WeightUnit::kg), 7.5);
    EXPECT_EQ(priceIn(4, WeightUnit::kg), 4);

    struct Case {
        const char* what;
        double value;     // converted by the program
        double exact;     // as a decimal worked out by hand
        const char* shown;
        int decimals;
    };
    const Case cases[] = {
        // 1 m of IPE 200 is 22.4 kg (EN 10365): 22.4 / 0.45359237 = 49.3835…
        {"22.4 kg in lb", weightIn(22.4, WeightUnit::lb), 49.383546729412578, "49.38", 2},
        {"1 kg in lb", weightIn(1, WeightUnit::lb), 2.2046226218487758, "2.2046", 4},
        {"907.18474 kg in lb", weightIn(907.18474, WeightUnit::lb), 2000, "2000.000", 3},
        // W8×31 weighs 31 lb/ft nominal, 31 × 0.45359237 / 0.3048 = 46.1331… kg/m, and back.
        {"31 lb/ft in kg/m", weightToKg(31, WeightUnit::lb) / 0.3048, 46.133082250656168, "46.133", 3},
        {"46.133… kg/m in lb/ft", weightPerLengthIn(31 * 0.45359237 / 0.3048, WeightUnit::lb), 31, "31.000", 3},
        {"22.4 kg/m in lb/ft", weightPerLengthIn(22.4, WeightUnit::lb), 15.052105043124954, "15.052", 3},
        {"1 kg/m in lb/ft", weightPerLengthIn(1, WeightUnit::lb), 0.67196897513950687, "0.6720", 4},
        {"22.4 kg/m stays", weightPerLengthIn(22.4, WeightUnit::kg), 22.4, "22.400", 3},
        // A price per kg is a price per pound times 1/0.45359237: 2 per lb is 4.4092… per kg.
        {"2 per lb in per kg", priceToKgPrice(2, WeightUnit::lb), 4.4092452436975516, "4.409", 3},
        {"4.4092… per kg in per lb", priceIn(2 / 0.45359237, WeightUnit::lb), 2, "2.000", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.value, c.exact, std::abs(c.exact) * 2e-10);
        EXPECT_EQ(fixedText(c.value, c.decimals), c.shown);
    }
}

TEST(WeightUnit, NamesAndTheLargeUnit)
{
    EXPECT_EQ(weightUnitName(WeightUnit::lb), "lb");
    EXPECT_EQ(weightUnitFromName("lb"), WeightUnit::lb);
    for (const char* other : {"kg", "LB", "lbs", "", "pound"})
        EXPECT_EQ(weightUnitFromName(other), WeightUnit::kg) << other;

    struct Case { double kg; WeightUnit unit; const char* text; };
    const Case cases[] = {
        {4210.5 * 0.45359237, WeightUnit::lb, "4210.500 lb  (2.105 short tons)"},
        {907.18474, WeightUnit::lb, "2000.000 lb  (1.000 short tons)"},  // from 2,000 lb on
        {907.18, WeightUnit::lb, "1999.990 lb"},  // 1999.98955…: the threshold is on the unrounded value
        {999.999, WeightUnit::kg, "999.999 kg"},
        {1234.5678, WeightUnit::kg, "1234.568 kg  (1.235 t)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weightWithLargeUnit(c.kg, 3, c.unit, " "), c.text) << c.text;
}
