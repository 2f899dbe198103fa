// libFuzzer target for the stored custom materials: any text reads without failing unsafely, and
// every material read is a custom one with a positive finite density.
//   bash scripts/fuzz.sh materials_reader
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/metal_material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const velmora::DecodedMaterials decoded = velmora::decodeCustomMaterials(text);
    for (const velmora::MetalMaterial& m : decoded.materials) {
        if (!m.isCustom || !std::isfinite(m.density) || m.density <= 0)
            std::abort();
    }
    return 0;
}
