#include <gtest/gtest.h>

#include "core/history/history_text.h"

using namespace velmora;

TEST(HistoryDateText, TheSavedMomentOrNothingForTextThatIsNoDate)
{
    struct Case { const char* iso; std::optional<history::SavedMoment> moment; };
    const Case cases[] = {
        {"2024-03-05T14:07:09.000", history::SavedMoment{2024, 3, 5, 14, 7}},     // as saved: local time
        {"2024-12-15T10:53:20.123456", history::SavedMoment{2024, 12, 15, 10, 53}},  // microseconds
        {"2024-03-05T14:07", history::SavedMoment{2024, 3, 5, 14, 7}},
        {"2024-03-05", history::SavedMoment{2024, 3, 5, 0, 0}},                    // a date alone
        {"2024-03-05T23:30:00Z", history::SavedMoment{2024, 3, 5, 23, 30}},        // UTC stays
        {"2024-03-05T01:30:00+02:00", history::SavedMoment{2024, 3, 4, 23, 30}},   // an offset: in UTC
        {"2024-12-31T23:30:00-01:00", history::SavedMoment{2025, 1, 1, 0, 30}},
        {"2024-02-29T08:00:00", history::SavedMoment{2024, 2, 29, 8, 0}},
        {"2023-02-29T08:00:00", std::nullopt},  // no such day
        {"2024-03-05T24:00:00", std::nullopt},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
        {"2024-03-05T14:07:09.000junk", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(history::savedMoment(c.iso), c.moment) << c.iso;
}

// A standard size names the piece better than its dimensions: "HEA 200 · 6 m".
TEST(HistoryDimsLine, AStandardSizeWithItsLengthElseTheDimensions)
{
    HistoryEntry e;
    e.dims = {{"H", {190, "mm"}}, {"B", {200, "mm"}}, {"tw", {6.5, "mm"}}, {"tf", {10, "mm"}}};
    e.length = DimValue{6, "m"};
    EXPECT_EQ(history::dimsLine(e), "190 x 200 x 6.50 x 10 mm");
    e.section = "HEA 200";
    EXPECT_EQ(history::dimsLine(e), "HEA 200 \u00B7 6\u00A0m");
    e.length = DimValue{2.5, "ft"};
    EXPECT_EQ(history::dimsLine(e), "HEA 200 \u00B7 2.5\u00A0ft");
    e.length.reset();  // by weight
    EXPECT_EQ(history::dimsLine(e), "HEA 200");
}

TEST(HistoryResultLine, PriceOnlyWhenThereIsOneInTheRecordsCurrency)
{
    HistoryEntry e;
    e.pieces = 2;
    e.currency = "EUR";
    e.result.totalKg = 12.5;
    e.result.totalPrice = 61.7;
    // No-break spaces inside a part, ordinary ones around the bullets: a line breaks between parts only.
    EXPECT_EQ(history::resultLine(e, 1), "12.5\u00A0kg  \u2022  61.7\u00A0EUR  \u2022  2\u00A0pc");
    EXPECT_EQ(history::resultLine(e, 3), "12.500\u00A0kg  \u2022  61.700\u00A0EUR  \u2022  2\u00A0pc");
    // In pounds whatever unit the entry was typed in; the price is money and stays.
    EXPECT_EQ(history::resultLine(e, 3, WeightUnit::lb), "27.558\u00A0lb  \u2022  61.700\u00A0EUR  \u2022  2\u00A0pc");
    e.result.totalPrice = 0;
    EXPECT_EQ(history::resultLine(e, 1), "12.5\u00A0kg  \u2022  2\u00A0pc");
    e.shapeName = "Flat Bar";
    e.materialName = "Steel";
    EXPECT_EQ(history::titleLine(e), "Flat Bar \u2014 Steel");
}
