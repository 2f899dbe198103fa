#include <gtest/gtest.h>

#include "core/user_text.h"

using namespace velmora;

// The user's text goes inside one isolate that nothing in it can end early or leave open.
TEST(Isolated, WrapsTheTextInOneIsolateThatOnlyItsOwnEndCloses)
{
    const std::string fsi = "\u2068", pdi = "\u2069", lri = "\u2066", rli = "\u2067", rlo = "\u202E", pdf = "\u202C";
    struct Case { std::string text; std::string isolated; };
    const Case cases[] = {
        {"Kiruna Bygg", fsi + "Kiruna Bygg" + pdi},
        {"", ""},
        // An override stays inside: the closing mark ends it with the isolate.
        {rlo + "Acme", fsi + rlo + "Acme" + pdi},
        {"a" + rlo + "b" + pdf + "c", fsi + "a" + rlo + "b" + pdf + "c" + pdi},
        // A stray closing mark would end the isolate early: dropped.
        {"x" + pdi + rlo + "y", fsi + "x" + rlo + "y" + pdi},
        {pdi + pdi, fsi + pdi},
        // The text's own isolates, closed or not, are closed inside it.
        {lri + "in" + pdi + " out", fsi + lri + "in" + pdi + " out" + pdi},
        {rli + "open", fsi + rli + "open" + pdi + pdi},
        {fsi + fsi + "two", fsi + fsi + fsi + "two" + pdi + pdi + pdi},
        // Other text passes byte for byte, other marks of the same block too.
        {"Hall 3 \u2014 \u00C5re \u2060", fsi + "Hall 3 \u2014 \u00C5re \u2060" + pdi},
        {"\xE2\x81", fsi + "\xE2\x81" + pdi},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isolated(c.text), c.isolated) << c.text;
}
