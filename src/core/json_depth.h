#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// How deep arrays and objects may nest in any JSON this program reads from outside. The deepest file
// it writes (a job list's dimension value) goes seven levels down; 64 leaves room for what a later
// version may add, and keeps every recursive walk of a parsed value (the library's copy, our writer)
// far from the stack's end even under the sanitizers. Deeper text is refused as unreadable before
// any value is built: nested 150,000 deep, the library's recursive copy ran off the stack.
inline constexpr std::size_t maxJsonDepth = 64;

// Throws Json::parse_error when `text` nests arrays and objects deeper than `limit`. Brackets
// inside strings do not count; text that is not JSON is left to the parser to refuse.
void requireShallowJson(std::string_view text, std::size_t limit = maxJsonDepth);

} // namespace velmora
