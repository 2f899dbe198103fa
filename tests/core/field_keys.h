#pragma once

#include <string>

#include "core/shape_def.h"

namespace velmora::test {

// A shape's field keys in order, "W,T".
inline std::string keysOf(const ShapeDef& def)
{
    std::string keys;
    for (const DimField& f : def.fields)
        keys += (keys.empty() ? "" : ",") + f.key;
    return keys;
}

} // namespace velmora::test
