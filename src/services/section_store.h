#pragma once

#include "core/sections/section_catalogue.h"

namespace velmora {

// The standard sizes built into the program, read from its resources the first time they are
// wanted (not at start-up). A table that does not read leaves the catalogue empty and a log line.
const SectionCatalogue& builtInSections();

} // namespace velmora
