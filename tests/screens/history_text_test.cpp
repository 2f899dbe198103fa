#include <gtest/gtest.h>

#include "screens/history_text.h"

using namespace velmora;

TEST(HistoryDateText, DayMonthYearAndTimeOrTheTextAsStored)
{
    struct Case { const char* iso; const char* shown; };
    const Case cases[] = {
        {"2024-03-05T14:07:09.000", "05/03/2024  14:07"},      // as saved: local time
        {"2024-12-15T10:53:20.123456", "15/12/2024  10:53"},   // microseconds
        {"2024-03-05T14:07", "05/03/2024  14:07"},
        {"2024-03-05", "05/03/2024  00:00"},                   // a date alone
        {"2024-03-05T23:30:00Z", "05/03/2024  23:30"},         // UTC stays
        {"2024-03-05T01:30:00+02:00", "04/03/2024  23:30"},    // an offset: shown in UTC
        {"2024-12-31T23:30:00-01:00", "01/01/2025  00:30"},
        {"2024-02-29T08:00:00", "29/02/2024  08:00"},
        {"2023-02-29T08:00:00", "2023-02-29T08:00:00"},        // no such day
        {"2024-03-05T24:00:00", "2024-03-05T24:00:00"},
        {"", ""},
        {"yesterday", "yesterday"},
        {"2024-03-05T14:07:09.000junk", "2024-03-05T14:07:09.000junk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(history::dateText(c.iso), c.shown) << c.iso;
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
