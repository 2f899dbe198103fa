#pragma once

namespace velmora::platform {

// What screen readers are told about Qt Quick items, mended where Qt 6.4 tells them too little or
// something wrong: disabled controls, headings, the current entry of a drop-down, content clipped
// away or behind a modal dialog, and the names of drop-down lists. Installed once, before the
// window is created; items made earlier keep the toolkit's own description.
void installAccessibility();

} // namespace velmora::platform
