#include "core/user_text.h"

namespace velmora {

namespace {

// U+2066 LRI, U+2067 RLI, U+2068 FSI open an isolate; U+2069 PDI closes one. All are E2 81 xx.
constexpr std::string_view fsi = "\xE2\x81\xA8";
constexpr std::string_view pdi = "\xE2\x81\xA9";

} // namespace

std::string isolated(std::string_view text)
{
    if (text.empty())
        return {};
    std::string out(fsi);
    out.reserve(text.size() + 2 * fsi.size());
    int open = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i + 2 < text.size() && text[i] == '\xE2' && text[i + 1] == '\x81') {
            const char last = text[i + 2];
            if (last == '\xA6' || last == '\xA7' || last == '\xA8') {
                ++open;
            } else if (last == '\xA9') {
                if (open == 0) {
                    i += 2;  // it would close the isolate around the text
                    continue;
                }
                --open;
            }
        }
        out += text[i];
    }
    for (; open > 0; --open)
        out += pdi;
    out += pdi;
    return out;
}

} // namespace velmora
