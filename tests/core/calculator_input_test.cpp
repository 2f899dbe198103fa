#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/calculator_input.h"

using namespace velmora::calculator;

TEST(CalculatorInput, ParseReadsExactlyTheDecimalGrammar)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* text; std::optional<double> expected; };
    const Case cases[] = {
        {"12.5", 12.5}, {"12,5", 12.5}, {"  7 ", 7.0}, {"\t3,25\n", 3.25}, {".5", 0.5}, {"5.", 5.0},
        {",5", 0.5}, {"+4", 4.0}, {"-4", -4.0}, {"1e3", 1000.0}, {"1E-2", 0.01}, {"2.5e+1", 25.0},
        {"007", 7.0}, {"0", 0.0}, {"0,125", 0.125}, {"6,25", 6.25}, {"1234,567", 1234.567},
        // Beyond the doubles: an infinity or zero, never "nothing", so the engine names the field.
        {"1e400", inf}, {"-1e400", -inf}, {"1e-400", 0.0}, {"0.0000e99999999999", 0.0},
        // Not numbers.
        {"", std::nullopt}, {"   ", std::nullopt}, {".", std::nullopt}, {",", std::nullopt},
        {"1e", std::nullopt}, {"1e+", std::nullopt}, {"e5", std::nullopt}, {"inf", std::nullopt},
        {"Infinity", std::nullopt}, {"nan", std::nullopt}, {"0x1A", std::nullopt}, {"1,000.5", std::nullopt},
        {"1.2.3", std::nullopt}, {"12,5,0", std::nullopt}, {"5 kg", std::nullopt}, {"1 000", std::nullopt},
        {"--5", std::nullopt}, {"+-5", std::nullopt}, {"-", std::nullopt}, {"1e5.5", std::nullopt},
        {"١٢", std::nullopt},
        // A comma that may group thousands: refused, never read as 6.
        {"6,000", std::nullopt}, {"-1,250", std::nullopt}, {" 12,500 ", std::nullopt}, {"6,000e2", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = parse(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << "'" << c.text << "'";
        if (got) {
            EXPECT_EQ(*got, *c.expected) << "'" << c.text << "'";
            EXPECT_EQ(std::signbit(*got), std::signbit(*c.expected)) << c.text;
        }
    }
}

TEST(CalculatorInput, ParseRoundsLongMantissasCorrectlyAndCopesWithAMillionDigits)
{
    EXPECT_EQ(*parse("0.1000000000000000055511151231257827"), 0.1);
    EXPECT_EQ(*parse("123456789012345678901234567890"), 123456789012345678901234567890.0);
    const std::string huge(400, '9');
    EXPECT_EQ(*parse(huge), std::numeric_limits<double>::infinity());
    const std::string million = "0." + std::string(1'000'000, '3');
    EXPECT_EQ(*parse(million), 1.0 / 3.0);
}

TEST(CalculatorInput, CleanWritesFourDecimalsWithoutTrailingZeros)
{
    struct Case { double x; const char* text; };
    const Case cases[] = {
        {12.5, "12.5"}, {3, "3"}, {3.0, "3"}, {0.123456, "0.1235"}, {0.00004, "0"}, {0.00005, "0.0001"},
        {2.5, "2.5"}, {100, "100"}, {1234.56789, "1234.5679"}, {6000, "6000"}, {0.1, "0.1"},
        {1e21, "1e+21"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clean(c.x), c.text) << c.x;
}

TEST(CalculatorInput, PiecesAreAWholeNumberOrOne)
{
    struct Case { const char* text; std::int64_t expected; };
    const Case cases[] = {
        {"4", 4}, {" 12 ", 12}, {"0", 0}, {"", 1}, {"  ", 1}, {"1.5", 1}, {"1,5", 1}, {"abc", 1},
        {"9223372036854775807", 9223372036854775807LL}, {"9223372036854775808", 1}, {"-3", -3},
        {"+7", 7}, {"+-7", 1}, {"7x", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePieces(c.text), c.expected) << "'" << c.text << "'";
}
