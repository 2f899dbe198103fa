#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "core/metal_material.h"

using namespace velmora;

TEST(BuiltInMaterials, TwelveFixedMaterialsInListOrder)
{
    const MetalMaterial expected[] = {
        {"Steel", 7.85, false},        {"Galvanized (GI)", 7.85, false}, {"Stainless 304", 7.93, false},
        {"Stainless 316", 8.0, false}, {"Aluminium", 2.7, false},        {"Brass", 8.5, false},
        {"Copper", 8.96, false},       {"Cast Iron", 7.2, false},        {"Zinc", 7.14, false},
        {"Lead", 11.34, false},        {"Titanium", 4.51, false},        {"Nickel", 8.9, false},
    };
    ASSERT_EQ(builtInMaterials().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(builtInMaterials()[i], expected[i]) << i;
}

TEST(MetalMaterial, EqualityAndHashCoverAllThreeFields)
{
    const MetalMaterial bronze{"Bronze", 8.8, true};
    EXPECT_EQ(bronze.copyAsCustom(), bronze);
    EXPECT_EQ(MetalMaterial({"Bronze", 8.8, false}).copyAsCustom(), bronze);
    EXPECT_NE(bronze, MetalMaterial({"bronze", 8.8, true}));
    EXPECT_NE(bronze, MetalMaterial({"Bronze", 8.7, true}));
    EXPECT_NE(bronze, MetalMaterial({"Bronze", 8.8, false}));

    const std::hash<MetalMaterial> hash;
    EXPECT_EQ(hash(MetalMaterial{"Zero", 0.0, true}), hash(MetalMaterial{"Zero", -0.0, true}));
    const std::unordered_set<MetalMaterial> set{bronze, {"Bronze", 8.8, false}, {"Bronze", 8.7, true}, bronze};
    EXPECT_EQ(set.size(), 3u);
}

TEST(MetalMaterial, WritesCompactJsonWithKeysInOrder)
{
    EXPECT_EQ(compactJson(MetalMaterial{"Bronze", 8.8, true}.toJson()),
              R"({"name":"Bronze","density":8.8,"isCustom":true})");
    // Whole densities keep their point; other scripts are written as they are.
    EXPECT_EQ(compactJson(MetalMaterial{"Латунь \"ЛС59\"", 8.0, false}.toJson()),
              R"({"name":"Латунь \"ЛС59\"","density":8.0,"isCustom":false})");
}

TEST(MetalMaterial, ReaderTakesDefaultsForMissingOrNullMembers)
{
    struct Case { const char* json; MetalMaterial expected; };
    const Case cases[] = {
        {R"({})", {"Unknown", 7.85, true}},
        {R"({"name":null,"density":null,"isCustom":null})", {"Unknown", 7.85, true}},
        {R"({"name":"A","density":5})", {"A", 5.0, true}},
        {R"({"isCustom":false,"density":2.5,"name":"B","extra":[1]})", {"B", 2.5, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetalMaterial::fromJson(Json::parse(c.json)), c.expected) << c.json;
}

TEST(MetalMaterial, ReaderRefusesValuesOfTheWrongKind)
{
    for (const char* text : {R"({"name":5})", R"({"density":"8.8"})", R"({"isCustom":1})",
                             R"({"name":["A"]})", R"([])", R"("Bronze")"}) {
        EXPECT_THROW(MetalMaterial::fromJson(Json::parse(text)), Json::type_error) << text;
    }
}
