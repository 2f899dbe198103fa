#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class ShapeType { sheet, flatBar, roundBar, roundTube, squareBar, squareTube,
                       hexagon, angle, channel, beam, tBar, rebar };
enum class Unit { mm, cm, m, inch, ft };
enum class CalcMode { byLength, byWeight };

struct DimField {
    std::string key;
    std::string label;
};

struct ShapeDef {
    ShapeType type;
    std::string name;
    std::vector<DimField> fields;
    bool hasLength;

    std::string id() const;
};

// The twelve shapes in catalogue order (the order of ShapeType).
const std::vector<ShapeDef>& shapeDefs();
const ShapeDef* shapeDefById(std::string_view id);        // nullptr: no such shape
const ShapeDef& shapeDefFor(ShapeType type);

// The five units in drop-down order.
const std::vector<Unit>& allUnits();
Unit unitFromName(std::string_view name);                   // anything unknown: Unit::mm
double mmFactor(Unit unit);
std::string_view unitName(Unit unit);                       // "mm", "cm", "m", "inch", "ft"
std::string_view shapeTypeName(ShapeType type);             // "flatBar" ...
std::string_view calcModeName(CalcMode mode);               // "byLength", "byWeight"

} // namespace velmora
