#include "core/metal_material.h"

#include <cmath>

namespace velmora {

MetalMaterial MetalMaterial::copyAsCustom() const
{
    return {name, density, true};
}

Json MetalMaterial::toJson() const
{
    Json out = Json::object();
    out["name"] = name;
    out["density"] = density;
    out["isCustom"] = isCustom;
    return out;
}

MetalMaterial MetalMaterial::fromJson(const Json& json)
{
    json::requireObject(json, "material");
    return {json::text(json, "name", "Unknown"), json::number(json, "density", 7.85),
            json::boolean(json, "isCustom", true)};
}

DecodedMaterials decodeCustomMaterials(const std::string& text)
{
    DecodedMaterials out;
    try {
        const Json root = parseJson(text);
        if (!root.is_array())
            throw Json::type_error::create(302, "customMaterials must be an array", &root);
        for (const Json& element : root) {
            if (!element.is_object())
                continue;
            const MetalMaterial material = MetalMaterial::fromJson(element).copyAsCustom();
            if (std::isfinite(material.density) && material.density > 0)
                out.materials.push_back(material);
            else
                out.complete = false;
        }
    } catch (const Json::exception&) {
        out.complete = false;
    }
    return out;
}

const std::vector<MetalMaterial>& builtInMaterials()
{
    static const std::vector<MetalMaterial> materials = {
        {"Steel", 7.85, false},         {"Galvanized (GI)", 7.85, false}, {"Stainless 304", 7.93, false},
        {"Stainless 316", 8.0, false},  {"Aluminium", 2.7, false},        {"Brass", 8.5, false},
        {"Copper", 8.96, false},        {"Cast Iron", 7.2, false},        {"Zinc", 7.14, false},
        {"Lead", 11.34, false},         {"Titanium", 4.51, false},        {"Nickel", 8.9, false},
    };
    return materials;
}

} // namespace velmora

std::size_t std::hash<velmora::MetalMaterial>::operator()(const velmora::MetalMaterial& m) const noexcept
{
    // Densities that compare equal must hash equal: 0.0 and -0.0 both hash as 0.0.
    const double density = m.density == 0 ? 0.0 : m.density;
    std::size_t h = std::hash<std::string>{}(m.name);
    h ^= std::hash<double>{}(density) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<bool>{}(m.isCustom) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}
