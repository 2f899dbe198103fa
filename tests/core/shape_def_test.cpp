#include <gtest/gtest.h>

#include "field_keys.h"
#include "core/shape_def.h"

using namespace velmora;
using test::keysOf;

TEST(ShapeCatalogue, TwelveShapesInOrderWithTheirFields)
{
    struct Row { const char* id; const char* name; const char* keys; bool hasLength; };
    const Row expected[] = {
        {"sheet", "Sheet / Plate", "A,B,T", false},
        {"flatBar", "Flat Bar", "W,T", true},
        {"roundBar", "Round Bar", "D", true},
        {"roundTube", "Round Tube", "D,t", true},
        {"squareBar", "Square Bar", "A", true},
        {"squareTube", "Square / Rect Tube", "A,B,t", true},
        {"hexagon", "Hexagon Bar", "AF", true},
        {"angle", "Angle (L)", "A,B,t", true},
        {"channel", "Channel (U)", "H,B,t", true},
        {"beam", "Beam (I/H)", "H,B,tw,tf", true},
        {"tBar", "T Bar", "W,H,t", true},
        {"rebar", "Rebar", "D", true},
    };
    const auto& defs = shapeDefs();
    ASSERT_EQ(defs.size(), std::size(expected));
    for (std::size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(static_cast<std::size_t>(defs[i].type), i);
        EXPECT_EQ(defs[i].id(), expected[i].id);
        EXPECT_EQ(defs[i].name, expected[i].name);
        EXPECT_EQ(keysOf(defs[i]), expected[i].keys);
        EXPECT_EQ(defs[i].hasLength, expected[i].hasLength);
        EXPECT_EQ(shapeDefById(expected[i].id), &defs[i]);
        EXPECT_EQ(&shapeDefFor(defs[i].type), &defs[i]);
    }
}

TEST(ShapeCatalogue, LabelsDistinguishUpperAndLowerThickness)
{
    EXPECT_EQ(shapeDefById("sheet")->fields[2].label, "Thickness (T)");
    EXPECT_EQ(shapeDefById("flatBar")->fields[1].label, "Thickness (T)");
    EXPECT_EQ(shapeDefById("roundTube")->fields[1].label, "Thickness (t)");
    EXPECT_EQ(shapeDefById("beam")->fields[3].label, "Flange thk (tf)");
    EXPECT_EQ(shapeDefById("hexagon")->fields[0].label, "Across Flats (AF)");
}

TEST(ShapeCatalogue, LookupIsExact)
{
    for (const char* id : {"FlatBar", "", "flatbar", "cube", "flatBar "})
        EXPECT_EQ(shapeDefById(id), nullptr) << '"' << id << '"';
}

TEST(Units, NamesRoundTripAndUnknownGivesMm)
{
    for (Unit u : allUnits())
        EXPECT_EQ(unitFromName(unitName(u)), u);
    EXPECT_EQ(unitFromName("inch"), Unit::inch);
    for (const char* name : {"in", "MM", "Inch", "", "feet"})
        EXPECT_EQ(unitFromName(name), Unit::mm) << name;
    EXPECT_EQ(unitName(Unit::ft), "ft");
}

TEST(Units, MillimetreFactors)
{
    EXPECT_EQ(mmFactor(Unit::mm), 1.0);
    EXPECT_EQ(mmFactor(Unit::cm), 10.0);
    EXPECT_EQ(mmFactor(Unit::m), 1000.0);
    EXPECT_EQ(mmFactor(Unit::inch), 25.4);
    EXPECT_EQ(mmFactor(Unit::ft), 304.8);
    EXPECT_DOUBLE_EQ(2 * mmFactor(Unit::ft), 609.6);
    EXPECT_DOUBLE_EQ(3 * mmFactor(Unit::inch), 76.2);
    EXPECT_EQ(1.5 * mmFactor(Unit::m), 1500.0);
}

TEST(Names, ModesAndShapeTypes)
{
    EXPECT_EQ(calcModeName(CalcMode::byLength), "byLength");
    EXPECT_EQ(calcModeName(CalcMode::byWeight), "byWeight");
    EXPECT_EQ(shapeTypeName(ShapeType::tBar), "tBar");
    EXPECT_EQ(shapeTypeName(ShapeType::squareTube), "squareTube");
}
