#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/json_text.h"

namespace velmora {

// A material: a name and a density in g/cm³. The built-in ones are never custom.
struct MetalMaterial {
    std::string name;
    double density = 7.85;
    bool isCustom = true;

    MetalMaterial copyAsCustom() const;

    // {"name":…,"density":…,"isCustom":…}. The reader gives "Unknown", 7.85 and true for a missing
    // or null member and throws Json::type_error for a member (or a whole value) of another kind.
    Json toJson() const;
    static MetalMaterial fromJson(const Json& json);

    bool operator==(const MetalMaterial&) const = default;
};

// The stored custom list (a JSON array of materials), read as far as it makes sense: elements that
// are not objects are skipped, every material counts as custom, and a fault (text that is not
// JSON, a top value that is not an array, a member of the wrong kind) ends the reading with what
// was read before it. A density that is not a positive finite number drops that material.
// `complete` is false when anything was dropped, so the text must be kept before it is replaced.
struct DecodedMaterials {
    std::vector<MetalMaterial> materials;
    bool complete = true;
};
DecodedMaterials decodeCustomMaterials(const std::string& text);

// The twelve built-in materials, in the order the material list shows them.
const std::vector<MetalMaterial>& builtInMaterials();

} // namespace velmora

template <>
struct std::hash<velmora::MetalMaterial> {
    std::size_t operator()(const velmora::MetalMaterial& m) const noexcept;
};
