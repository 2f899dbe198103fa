#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The user's own text (a job's name, a customer, a material) set inside the program's words: in
// a first-strong isolate (U+2068 … U+2069), so a direction mark it holds, a right-to-left override
// say, turns only the user's text and never the words around it. A closing mark without its
// opening one is dropped and openings left unclosed are closed, so the isolate ends where it
// should; an empty text stays empty. UTF-8 in and out.
std::string isolated(std::string_view text);

} // namespace velmora
