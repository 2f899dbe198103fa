#include "core/shape_def.h"

#include <array>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 12> kShapeTypeNames = {
    "sheet", "flatBar", "roundBar", "roundTube", "squareBar", "squareTube",
    "hexagon", "angle", "channel", "beam", "tBar", "rebar"};

constexpr std::array<std::string_view, 5> kUnitNames = {"mm", "cm", "m", "inch", "ft"};

std::vector<ShapeDef> buildCatalogue()
{
    const DimField sideA{"A", "Side (A)"};
    const DimField sideB{"B", "Side (B)"};
    const DimField thickT{"T", "Thickness (T)"};
    const DimField thickt{"t", "Thickness (t)"};
    const DimField width{"W", "Width (W)"};
    const DimField diameter{"D", "Diameter (D)"};
    const DimField height{"H", "Height (H)"};
    const DimField flange{"B", "Flange (B)"};
    return {
        {ShapeType::sheet, "Sheet / Plate", {sideA, sideB, thickT}, false},
        {ShapeType::flatBar, "Flat Bar", {width, thickT}, true},
        {ShapeType::roundBar, "Round Bar", {diameter}, true},
        {ShapeType::roundTube, "Round Tube", {diameter, thickt}, true},
        {ShapeType::squareBar, "Square Bar", {sideA}, true},
        {ShapeType::squareTube, "Square / Rect Tube", {sideA, sideB, thickt}, true},
        {ShapeType::hexagon, "Hexagon Bar", {{"AF", "Across Flats (AF)"}}, true},
        {ShapeType::angle, "Angle (L)", {sideA, sideB, thickt}, true},
        {ShapeType::channel, "Channel (U)", {height, flange, thickt}, true},
        {ShapeType::beam, "Beam (I/H)",
         {height, flange, {"tw", "Web (tw)"}, {"tf", "Flange thk (tf)"}}, true},
        {ShapeType::tBar, "T Bar", {width, height, thickt}, true},
        {ShapeType::rebar, "Rebar", {diameter}, true},
    };
}

} // namespace

std::string ShapeDef::id() const
{
    return std::string(shapeTypeName(type));
}

const std::vector<ShapeDef>& shapeDefs()
{
    static const std::vector<ShapeDef> catalogue = buildCatalogue();
    return catalogue;
}

const ShapeDef* shapeDefById(std::string_view id)
{
    for (const ShapeDef& def : shapeDefs()) {
        if (shapeTypeName(def.type) == id)
            return &def;
    }
    return nullptr;
}

const ShapeDef& shapeDefFor(ShapeType type)
{
    return shapeDefs()[static_cast<std::size_t>(type)];
}

const std::vector<Unit>& allUnits()
{
    static const std::vector<Unit> units = {Unit::mm, Unit::cm, Unit::m, Unit::inch, Unit::ft};
    return units;
}

Unit unitFromName(std::string_view name)
{
    for (Unit unit : allUnits()) {
        if (unitName(unit) == name)
            return unit;
    }
    return Unit::mm;
}

double mmFactor(Unit unit)
{
    switch (unit) {
    case Unit::mm: return 1.0;
    case Unit::cm: return 10.0;
    case Unit::m: return 1000.0;
    case Unit::inch: return 25.4;
    case Unit::ft: return 304.8;
    }
    return 1.0;
}

std::string_view unitName(Unit unit)
{
    return kUnitNames[static_cast<std::size_t>(unit)];
}

std::string_view shapeTypeName(ShapeType type)
{
    return kShapeTypeNames[static_cast<std::size_t>(type)];
}

std::string_view calcModeName(CalcMode mode)
{
    return mode == CalcMode::byWeight ? "byWeight" : "byLength";
}

} // namespace velmora
