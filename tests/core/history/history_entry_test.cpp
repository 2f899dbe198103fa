#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/history/history_entry.h"
#include "core/history/history_file.h"

using namespace velmora;

namespace {

using Dims = std::vector<std::pair<std::string, DimValue>>;

HistoryEntry tubeByLength()
{
    return {.id = 1734260000123,
            .date = "2024-12-15T10:53:20.123",
            .shapeId = "roundTube",
            .shapeName = "Round Tube",
            .materialName = "Stainless 304",
            .density = 7.93,
            .dims = {{"D", {60, "mm"}}, {"t", {0.4, "cm"}}},
            .mode = "byLength",
            .length = DimValue{6, "m"},
            .weightKg = std::nullopt,
            .pieces = 4,
            .kgPrice = 3.5,
            .currency = "ر.س",
            .result = {.kgPerPiece = 0.30000000000000004, .totalKg = 1.2000000000000002, .lengthMm = 6000.0,
                       .pricePerPiece = 1e-7, .totalPrice = 1.5e21, .areaMm2 = 703.7167544041137, .pieces = 4}};
}

HistoryEntry flatBarByWeight()
{
    return {.id = 1734260000000,
            .date = "2024-12-15T10:53:20.000456",
            .shapeId = "flatBar",
            .shapeName = "Flat Bar",
            .materialName = "Alloy \"B\" \\ 2\t",
            .density = 7.85,
            .dims = {{"W", {50, "mm"}}, {"T", {10, "mm"}}},
            .mode = "byWeight",
            .length = std::nullopt,
            .weightKg = 100.0,
            .pieces = 2,
            .kgPrice = 0,
            .currency = "SAR",
            .result = {.kgPerPiece = 50, .totalKg = 100, .lengthMm = 12738.853503184713,
                       .pricePerPiece = 0, .totalPrice = 0, .areaMm2 = 500, .pieces = 2}};
}

HistoryEntry sheet()
{
    return {.id = 1,
            .date = "2024-01-01T00:00:00.000",
            .shapeId = "sheet",
            .shapeName = "Sheet / Plate",
            .materialName = "Steel",
            .density = 7.85,
            .dims = {{"A", {1000, "mm"}}, {"B", {2000, "mm"}}, {"T", {3, "mm"}}},
            .mode = "byLength",
            .length = std::nullopt,
            .weightKg = std::nullopt,
            .pieces = 1,
            .kgPrice = 2.25,
            .currency = "SAR",
            .result = {.kgPerPiece = 47.1, .totalKg = 47.1, .lengthMm = std::nullopt,
                       .pricePerPiece = 105.975, .totalPrice = 105.975, .areaMm2 = std::nullopt, .pieces = 1}};
}

// What the reader gives for an empty object, written out field by field.
HistoryEntry emptyRecord()
{
    return {.id = 0, .date = "", .shapeId = "", .shapeName = "", .materialName = "", .density = 7.85,
            .dims = {}, .mode = "byLength", .length = std::nullopt, .weightKg = std::nullopt, .pieces = 1,
            .kgPrice = 0, .currency = "SAR",
            .result = {.kgPerPiece = 0, .totalKg = 0, .lengthMm = std::nullopt, .pricePerPiece = 0,
                       .totalPrice = 0, .areaMm2 = std::nullopt, .pieces = 1}};
}

std::string inArray(const std::string& elements)
{
    std::string text = "[";
    text += elements;
    text += ']';
    return text;
}

// Reads one record both ways (HistoryEntry::fromJson and the history file reader) and checks that
// they agree.
HistoryEntry read(const std::string& object)
{
    const HistoryEntry single = HistoryEntry::fromJson(Json::parse(object));
    const std::vector<HistoryEntry> fromFile = decodeHistory(inArray(object));
    EXPECT_EQ(fromFile, std::vector<HistoryEntry>{single}) << object;
    return single;
}

} // namespace

TEST(HistoryFile, ExactCompactText)
{
    const std::string expected =
        R"([{"id":1734260000123,"date":"2024-12-15T10:53:20.123","shapeId":"roundTube","shapeName":"Round Tube",)"
        R"("materialName":"Stainless 304","density":7.93,"dims":{"D":{"v":60.0,"u":"mm"},"t":{"v":0.4,"u":"cm"}},)"
        R"("mode":"byLength","length":{"v":6.0,"u":"m"},"weightKg":null,"pieces":4,"kgPrice":3.5,"currency":"ر.س",)"
        R"("result":{"kgPerPiece":0.30000000000000004,"totalKg":1.2000000000000002,"lengthMm":6000.0,)"
        R"("pricePerPiece":1e-7,"totalPrice":1.5e+21,"areaMm2":703.7167544041137,"pieces":4}},)"
        R"({"id":1734260000000,"date":"2024-12-15T10:53:20.000456","shapeId":"flatBar","shapeName":"Flat Bar",)"
        R"("materialName":"Alloy \"B\" \\ 2\t","density":7.85,"dims":{"W":{"v":50.0,"u":"mm"},"T":{"v":10.0,"u":"mm"}},)"
        R"("mode":"byWeight","length":null,"weightKg":100.0,"pieces":2,"kgPrice":0.0,"currency":"SAR",)"
        R"("result":{"kgPerPiece":50.0,"totalKg":100.0,"lengthMm":12738.853503184713,"pricePerPiece":0.0,)"
        R"("totalPrice":0.0,"areaMm2":500.0,"pieces":2}},)"
        R"({"id":1,"date":"2024-01-01T00:00:00.000","shapeId":"sheet","shapeName":"Sheet / Plate",)"
        R"("materialName":"Steel","density":7.85,"dims":{"A":{"v":1000.0,"u":"mm"},"B":{"v":2000.0,"u":"mm"},)"
        R"("T":{"v":3.0,"u":"mm"}},"mode":"byLength","length":null,"weightKg":null,"pieces":1,"kgPrice":2.25,)"
        R"("currency":"SAR","result":{"kgPerPiece":47.1,"totalKg":47.1,"lengthMm":null,"pricePerPiece":105.975,)"
        R"("totalPrice":105.975,"areaMm2":null,"pieces":1}}])";
    EXPECT_EQ(encodeHistory({tubeByLength(), flatBarByWeight(), sheet()}), expected);
    EXPECT_EQ(encodeHistory({}), "[]");
    for (const HistoryEntry& e : {tubeByLength(), flatBarByWeight(), sheet(), emptyRecord()})
        EXPECT_EQ(encodeHistory({e}), inArray(compactJson(e.toJson())));
}

TEST(HistoryFile, RoundTripKeepsEveryFieldAndTheDimensionOrder)
{
    HistoryEntry beam = tubeByLength();
    beam.shapeId = "beam";
    beam.dims = {{"H", {200, "mm"}}, {"B", {10, "cm"}}, {"tw", {5.6, "mm"}}, {"tf", {0.335, "inch"}}};
    const std::vector<HistoryEntry> entries{beam, flatBarByWeight(), sheet(), emptyRecord()};

    const std::vector<HistoryEntry> back = decodeHistory(encodeHistory(entries));
    EXPECT_EQ(back, entries);
    ASSERT_EQ(back.size(), 4u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : back[0].dims)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"H", "B", "tw", "tf"}));
}

TEST(HistoryFile, NonFiniteFloatsAreWrittenAsNull)
{
    HistoryEntry e = sheet();
    e.density = std::numeric_limits<double>::quiet_NaN();
    e.weightKg = std::numeric_limits<double>::infinity();
    const std::string text = compactJson(e.toJson());
    EXPECT_NE(text.find(R"("density":null,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("weightKg":null,)"), std::string::npos) << text;
    EXPECT_EQ(encodeHistory({e}), inArray(text));
    // Still a valid file: it reads back with the defaults.
    const HistoryEntry back = read(text);
    EXPECT_EQ(back.density, 7.85);
    EXPECT_FALSE(back.weightKg.has_value());
}

TEST(CompactJson, EscapesOnlyWhatJsonRequiresAndRepairsBadUtf8)
{
    EXPECT_EQ(compactJson(Json("a\x01\x1f\x7f/é€𝄞")), "\"a\\u0001\\u001f\x7f/é€𝄞\"");
    // A stray byte, a surrogate and a cut-off sequence each become U+FFFD, so the text parses again.
    const std::string bad = "x\xff" "y\xed\xa0\x80" "z\xe2\x82";
    const std::string text = compactJson(Json(bad));
    EXPECT_EQ(text, "\"x\uFFFDy\uFFFD\uFFFD\uFFFDz\uFFFD\uFFFD\"");
    EXPECT_EQ(Json::parse(text).get<std::string>(), "x\uFFFDy\uFFFD\uFFFD\uFFFDz\uFFFD\uFFFD");
}

TEST(HistoryReader, EmptyOrNullMembersGiveTheDefaults)
{
    EXPECT_EQ(read("{}"), emptyRecord());
    const char* allNull =
        R"({"id":null,"date":null,"shapeId":null,"shapeName":null,"materialName":null,"density":null,)"
        R"("dims":null,"mode":null,"length":null,"weightKg":null,"pieces":null,"kgPrice":null,"currency":null,)"
        R"("result":null})";
    EXPECT_EQ(read(allNull), emptyRecord());
    const HistoryEntry nullResult = read(
        R"({"result":{"kgPerPiece":null,"totalKg":null,"lengthMm":null,"pricePerPiece":null,"totalPrice":null,)"
        R"("areaMm2":null,"pieces":null},"dims":{"A":{}}})");
    EXPECT_EQ(nullResult.result, emptyRecord().result);
    EXPECT_EQ(nullResult.dims, (Dims{{"A", {0, "mm"}}}));
    EXPECT_EQ(emptyRecord().dimsSummary(), "");
}

TEST(HistoryReader, IntegerFieldsCutTheFractionTowardZero)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case { const char* json; std::int64_t id; std::int64_t pieces; std::int64_t resultPieces; };
    const Case cases[] = {
        {R"({"id":1734260000123.9,"pieces":3.0,"result":{"pieces":2.7}})", 1734260000123, 3, 2},
        {R"({"id":-1.9,"pieces":-0.5,"result":{"pieces":5}})", -1, 0, 5},
        {R"({"id":1e30,"pieces":-1e30,"result":{"pieces":18446744073709551615}})", max, min, max},
    };
    for (const Case& c : cases) {
        const HistoryEntry e = read(c.json);
        EXPECT_EQ(e.id, c.id) << c.json;
        EXPECT_EQ(e.pieces, c.pieces) << c.json;
        EXPECT_EQ(e.result.pieces, c.resultPieces) << c.json;
    }
    const HistoryEntry e = read(R"({"density":8,"kgPrice":3,"weightKg":100})");
    EXPECT_EQ(e.density, 8.0);
    EXPECT_EQ(e.kgPrice, 3.0);
    EXPECT_EQ(e.weightKg, 100.0);
}

TEST(HistoryReader, AValueOfTheWrongKindFailsTheRecord)
{
    for (const char* text : {
             R"({"id":"1734260000123"})", R"({"date":5})", R"({"shapeId":true})", R"({"density":"7.85"})",
             R"({"dims":[]})", R"({"dims":{"A":5}})", R"({"dims":{"A":{"v":"5"}}})", R"({"dims":{"A":{"u":3}}})",
             R"({"mode":1})", R"({"length":6})", R"({"length":{"v":[6]}})", R"({"weightKg":false})",
             R"({"pieces":"2"})", R"({"currency":{}})", R"({"result":[]})", R"({"result":{"totalKg":"1"}})",
             R"({"result":{"lengthMm":{}}})", R"({"result":{"pieces":true}})", R"({"dims":{"A":null}})",
             R"({"date":["x"]})", R"({"result":{"areaMm2":[1]}})", R"({"length":{"u":{}}})"}) {
        EXPECT_THROW(HistoryEntry::fromJson(Json::parse(text)), Json::type_error) << text;
        EXPECT_THROW(decodeHistory(inArray(std::string(R"({"id":1},)") + text)), Json::type_error) << text;
    }
    EXPECT_THROW(HistoryEntry::fromJson(Json::parse("[]")), Json::type_error);
    EXPECT_THROW(HistoryEntry::fromJson(Json::parse("5")), Json::type_error);
}

TEST(HistoryReader, KeyOrderAndUnknownKeysDoNotMatter)
{
    const HistoryEntry e = read(
        R"({"later":{"x":[1,{"id":"no","dims":5}],"y":[[]]},"pieces":2,"dims":{"T":{"u":"cm","w":{"v":"x"},"v":1.5},)"
        R"("W":{"v":4}},"id":7,"mode":"sideways","length":{"note":[{}],"v":2},"result":{"pieces":3,"extra":{}}})");
    EXPECT_EQ(e.id, 7);
    EXPECT_EQ(e.pieces, 2);
    EXPECT_EQ(e.dims, (Dims{{"T", {1.5, "cm"}}, {"W", {4, "mm"}}}));
    EXPECT_EQ(e.mode, "sideways");
    EXPECT_EQ(e.modeEnum(), CalcMode::byLength);
    EXPECT_EQ(e.length, (DimValue{2, "mm"}));
    EXPECT_EQ(e.result.pieces, 3);

    // A repeated key: the last value counts, in the place of the first.
    const HistoryEntry twice = read(R"({"id":1,"id":null,"dims":{"A":{"v":1},"B":{"v":2},"A":{"v":3}},"length":{"v":1},"length":null})");
    EXPECT_EQ(twice.id, 0);
    EXPECT_EQ(twice.dims, (Dims{{"A", {3, "mm"}}, {"B", {2, "mm"}}}));
    EXPECT_FALSE(twice.length.has_value());
}

// Both readers take the last of repeated keys: a wrong kind that a later value replaces does not
// count, and a wrong kind that comes last fails the record, at any depth.
TEST(HistoryReader, TheLastOfRepeatedKeysDecidesBothWays)
{
    const HistoryEntry e = read(
        R"({"id":"x","id":3,"dims":5,"dims":{"A":7,"B":{"v":2},"A":{"v":"x","v":1}},)"
        R"("length":{"v":"x"},"length":{"v":2},"result":{"pieces":"x","pieces":4},"currency":[],"currency":"EUR"})");
    EXPECT_EQ(e.id, 3);
    EXPECT_EQ(e.dims, (Dims{{"A", {1, "mm"}}, {"B", {2, "mm"}}}));
    EXPECT_EQ(e.length, (DimValue{2, "mm"}));
    EXPECT_EQ(e.result.pieces, 4);
    EXPECT_EQ(e.currency, "EUR");
    EXPECT_TRUE(read(R"({"dims":{"A":{"v":"x"}},"dims":{}})").dims.empty());

    for (const char* text : {R"({"id":3,"id":"x"})", R"({"dims":{"A":{"v":1}},"dims":{"A":5}})",
                             R"({"dims":{"A":{"v":1},"A":{"v":"x"}}})", R"({"length":{"v":1},"length":7})",
                             R"({"result":{"pieces":1,"pieces":[2]}})"}) {
        EXPECT_THROW(HistoryEntry::fromJson(Json::parse(text)), Json::type_error) << text;
        EXPECT_THROW(decodeHistory(inArray(text)), Json::type_error) << text;
    }
}

// A number beyond the double range, anywhere, refuses the file with its own error type.
TEST(HistoryReader, ANumberOutOfRangeRefusesTheFile)
{
    for (const char* text : {"[5,[1e400],{\"id\":1}]", "[{\"id\":1,\"x\":-1e999}]", "[{\"density\":1e400}]"})
        EXPECT_THROW(decodeHistory(text), Json::out_of_range) << text;
}

// A record with very many dimension keys reads in linear time (a quadratic lookup took seconds).
TEST(HistoryReader, ManyDimensionKeysKeepTheirOrder)
{
    std::string text = R"([{"dims":{)";
    for (int i = 0; i < 100000; ++i)
        text += (i ? ",\"" : "\"") + std::to_string(i) + R"(":{"v":1})";
    text += R"(,"0":{"v":2}}}])";
    const auto entries = decodeHistory(text);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].dims.size(), 100000u);
    EXPECT_EQ(entries[0].dims.front(), (std::pair<std::string, DimValue>{"0", {2, "mm"}}));
    EXPECT_EQ(entries[0].dims.back().first, "99999");
}

TEST(HistoryReader, DecodeKeepsObjectsInFileOrderAndRefusesOtherFiles)
{
    const auto entries = decodeHistory(R"([{"id":2},3,"x",null,[{"id":9}],{"id":5},true])");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, 2);
    EXPECT_EQ(entries[1].id, 5);
    EXPECT_TRUE(decodeHistory(" [ ] ").empty());

    EXPECT_THROW(decodeHistory(R"({"id":1})"), Json::type_error);
    EXPECT_THROW(decodeHistory(R"("history")"), Json::type_error);
    EXPECT_THROW(decodeHistory(R"([{"id":1}] [])"), Json::parse_error);
    EXPECT_THROW(decodeHistory(R"([{"id":1},{"id":"2"}])"), Json::type_error);
    EXPECT_THROW(decodeHistory(R"([{"id":1})"), Json::parse_error);
    EXPECT_THROW(decodeHistory("[{\"date\":\"\xff\"}]"), Json::parse_error);  // not UTF-8
}

TEST(HistoryEntry, ModeAndUnitNamesMapToEnumsAndUnknownOnesStayAsWritten)
{
    HistoryEntry e;
    for (const auto& [mode, expected] : std::vector<std::pair<std::string, CalcMode>>{
             {"byWeight", CalcMode::byWeight}, {"byLength", CalcMode::byLength},
             {"ByWeight", CalcMode::byLength}, {"", CalcMode::byLength}}) {
        e.mode = mode;
        EXPECT_EQ(e.modeEnum(), expected) << mode;
    }
    EXPECT_EQ((DimValue{1, "inch"}).unitEnum(), Unit::inch);
    EXPECT_EQ((DimValue{1, "ft"}).unitEnum(), Unit::ft);
    const DimValue odd = DimValue::fromJson(Json::parse(R"({"v":2,"u":"in"})"));
    EXPECT_EQ(odd.u, "in");
    EXPECT_EQ(odd.unitEnum(), Unit::mm);
}

TEST(HistoryEntry, DimsSummary)
{
    struct Case { Dims dims; const char* text; };
    const Case cases[] = {
        {{{"W", {50, "mm"}}, {"T", {5, "mm"}}}, "50 x 5 mm"},
        {{{"D", {60, "mm"}}, {"B", {4, "cm"}}, {"t", {2.5, "mm"}}}, "60 mm x 4 cm x 2.50 mm"},
        {{{"A", {10, "ft"}}}, "10 ft"},
        {{{"D", {2.675, "mm"}}}, "2.67 mm"},            // the double is just below 2.675
        {{{"D", {12.5, "mm"}}, {"t", {0.1, "mm"}}}, "12.50 x 0.10 mm"},
        {{{"D", {0.004, "mm"}}}, "0 mm"},
        {{{"D", {0.005, "mm"}}, {"t", {1.005, "mm"}}}, "0.01 x 1 mm"},  // ties away from zero; 1.005 is below
        {{{"A", {1, "in"}}, {"B", {2, "in"}}}, "1 x 2 in"},
        {{{"A", {1, "mm"}}, {"B", {2, "MM"}}}, "1 mm x 2 MM"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        HistoryEntry e;
        e.dims = c.dims;
        EXPECT_EQ(e.dimsSummary(), c.text);
    }
}

// A standard size's designation ("section") and the weight unit typed in ("weightUnit") are kept
// under keys written only when set: files of calculations without them stay byte for byte as they
// were, and readers that do not know the keys read the entry as before.
TEST(HistoryFile, OptionalKeysAreWrittenOnlyWhenSet)
{
    struct Case {
        const char* key;
        std::string HistoryEntry::*field;
        const char* value;
        const char* written;  // where the writer puts it
    };
    const Case cases[] = {
        {"section", &HistoryEntry::section, "W8×31", R"("currency":"SAR","section":"W8×31","result":)"},
        {"weightUnit", &HistoryEntry::weightUnit, "lb", R"("currency":"SAR","weightUnit":"lb","result":)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        HistoryEntry e = flatBarByWeight();
        e.*c.field = c.value;
        const std::string text = encodeHistory({e});
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        EXPECT_EQ(text, inArray(compactJson(e.toJson())));
        EXPECT_EQ(decodeHistory(text), std::vector<HistoryEntry>{e});
        EXPECT_EQ(HistoryEntry::fromJson(Json::parse(compactJson(e.toJson()))), e);

        EXPECT_EQ(encodeHistory({flatBarByWeight()}).find(c.key), std::string::npos);
        EXPECT_EQ(decodeHistory(std::string(R"([{"id":3,")") + c.key + R"(":null}])").at(0).*c.field, "");
        EXPECT_THROW(decodeHistory(std::string(R"([{"id":3,")") + c.key + R"(":5}])"), Json::type_error);
    }
    HistoryEntry both = flatBarByWeight();
    both.section = "IPE 200";
    both.weightUnit = "lb";
    EXPECT_NE(encodeHistory({both}).find(R"("section":"IPE 200","weightUnit":"lb")"), std::string::npos);
}

// What the history file held that its records cannot keep is said, worded as the job list's lines
// are; the same record read alone says the same.
TEST(HistoryReport, AFileNotFullyUnderstoodSaysWhatItCouldNotKeep)
{
    struct Case {
        const char* text;
        std::vector<std::string> dropped;
    };
    for (const Case& c : {
             Case{R"([{"id":1},3,"x",null,[{"id":9}]])", {"4 entries that are not objects"}},
             Case{R"([{"dims":{"W":{"v":1,"w":2}},"length":{"v":1,"note":[1]},"result":{"extra":{}}}])",
                  {"3 members of dimensions or results this version does not know"}},
             Case{R"([{"id":1.5,"pieces":1e30,"result":{"pieces":18446744073709551615}}])",
                  {"3 counts or ids that are not whole numbers"}},
         }) {
        ReadReport report;
        const std::vector<HistoryEntry> entries = decodeHistory(c.text, &report);
        EXPECT_EQ(report.dropped, c.dropped) << c.text;
        EXPECT_EQ(entries, decodeHistory(c.text)) << c.text;
        ReadReport again;
        decodeHistory(encodeHistory(entries), &again);
        EXPECT_TRUE(again.complete()) << c.text;
    }
    ReadTally tally;
    HistoryEntry::fromJson(Json::parse(R"({"id":1.5,"dims":{"W":{"v":1,"w":2}}})"), &tally);
    ReadReport single;
    tally.addTo(single);
    EXPECT_EQ(single.dropped, (std::vector<std::string>{"a count or id that is not a whole number",
                                                        "a member of a dimension or result this version does not know"}));
}

// A record's members this version does not know are kept, as they were written, after the known
// ones; the file reads complete, and what this version writes always does.
TEST(HistoryReport, UnknownMembersOfARecordAreKeptInTheirPlace)
{
    const std::string known = encodeHistory({HistoryEntry{.id = 1, .shapeId = "flatBar"}});
    const std::string text = known.substr(0, known.size() - 2) + R"(,"grade":"S355","heat":[1,-2,2.5,{"a":null,"b":[true]}]}])";
    ReadReport report;
    const std::vector<HistoryEntry> entries = decodeHistory(text, &report);
    EXPECT_TRUE(report.complete());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].extra, Json::parse(R"({"grade":"S355","heat":[1,-2,2.5,{"a":null,"b":[true]}]})"));
    EXPECT_EQ(encodeHistory(entries), text) << "byte for byte";
    EXPECT_EQ(compactJson(entries[0].toJson()), text.substr(1, text.size() - 2));
    EXPECT_EQ(read(R"({"x":{"y":[1,{"z":2}]},"id":3,"x":7})").extra, Json::parse(R"({"x":7})"))
        << "a repeated unknown key: the last value, in the first one's place, both ways";

    HistoryEntry changed = entries[0];
    changed.extra["grade"] = "S235";
    EXPECT_NE(changed, entries[0]);

    HistoryEntry full = HistoryEntry{.id = 5, .dims = {{"W", {50, "mm"}}}, .length = DimValue{6, "m"}, .section = "IPE 200",
                                     .weightUnit = "lb"};
    full.result.lengthMm = 6000;
    for (const std::string& written : {encodeHistory({}), encodeHistory({full, HistoryEntry{}})}) {
        ReadReport back;
        decodeHistory(written, &back);
        EXPECT_TRUE(back.complete()) << written;
    }
}
