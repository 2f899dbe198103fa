#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/history/history_file.h"
#include "core/job_list.h"
#include "core/json_text.h"
#include "core/metal_material.h"
#include "core/updates/update_feed.h"

using namespace velmora;

namespace {

// Built by appending, which keeps g++ 12's -Wrestrict false alarm away.
std::string join(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts)
        out.append(part);
    return out;
}

std::string nested(std::size_t depth, const std::string& inside = "")
{
    return join({std::string(depth, '['), inside, std::string(depth, ']')});
}

// A member nested `depth` deep with another member after it: the library copies the deep value
// when the second member makes its object grow, recursively, one call per level.
std::string deepMember(std::size_t depth)
{
    return join({R"({"deep":)", nested(depth), R"(,"lines":[]})"});
}

// Runs `refused` in a child process, so that a reader that runs off the stack fails this test
// instead of ending the whole test program.
void expectRefusedInAChild(const std::function<bool()>& refused)
{
    EXPECT_EXIT(std::exit(refused() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

template <typename Read>
bool throwsParseError(Read read)
{
    try {
        read();
    } catch (const Json::parse_error&) {
        return true;
    } catch (...) {
    }
    return false;
}

} // namespace

// Depth counts only brackets outside strings, up to the limit and not one past it.
TEST(JsonDepth, OnlyBracketsOutsideStringsCount)
{
    EXPECT_NO_THROW(requireShallowJson(nested(maxJsonDepth)));
    EXPECT_THROW(requireShallowJson(nested(maxJsonDepth + 1)), Json::parse_error);
    EXPECT_THROW(requireShallowJson(std::string(maxJsonDepth + 1, '{')), Json::parse_error) << "also when never closed";
    EXPECT_NO_THROW(requireShallowJson(join({R"([")", std::string(1000, '['), R"("])"})));
    EXPECT_NO_THROW(requireShallowJson(join({R"(["\"[[[[", "\\", {"a":"{{{{\"}"}])", nested(maxJsonDepth - 1)})))
        << "escaped quotes and backslashes";
    EXPECT_THROW(requireShallowJson(join({R"(["\\")", nested(maxJsonDepth)})), Json::parse_error)
        << "an escaped backslash ends before the quote";
    EXPECT_NO_THROW(requireShallowJson(std::string(100000, ']')));
    EXPECT_NO_THROW(requireShallowJson(R"([[]],[[]],[[]])"));
}

// Every reader of outside JSON refuses text nested deeper than any file needs, as it refuses
// text that is not JSON, and reads what nests just within the limit. Nested 150,000 deep, the job
// list, the stored materials and the history's records read through Json once ran off the stack.
TEST(JsonDepth, EveryReaderRefusesTextNestedDeeperThanAnyFileNeeds)
{
    const std::string deep = deepMember(150000);
    expectRefusedInAChild([&] { return throwsParseError([&] { decodeJobBook(deep); }); });
    expectRefusedInAChild([&] { return throwsParseError([&] { decodeJobList(deep); }); });
    expectRefusedInAChild([&] { return !decodeCustomMaterials(join({"[", deep, "]"})).complete; });
    expectRefusedInAChild([&] {
        return parseFeed(join({R"({"linux":)", deep, "}"}), "linux").failure.starts_with("the feed is not JSON");
    });
    expectRefusedInAChild([&] { return throwsParseError([&] { decodeHistory(join({"[", deep, "]"})); }); });

    // One level past the limit is refused, the limit itself is read: the file's own object (and
    // the history's array) take the first levels, a kept unknown member the others.
    const auto member = [](std::size_t depth) { return join({R"({"x":)", nested(depth), R"(,"name":"A","density":2})"}); };
    const auto inArray = [](const std::string& element) { return join({"[", element, "]"}); };
    EXPECT_EQ(decodeJobBook(member(maxJsonDepth - 1)).open.extra.at("x").size(), 1u);
    EXPECT_THROW(decodeJobBook(member(maxJsonDepth)), Json::parse_error);
    EXPECT_EQ(decodeHistory(inArray(member(maxJsonDepth - 2))).at(0).extra.at("x").size(), 1u);
    EXPECT_THROW(decodeHistory(inArray(member(maxJsonDepth - 1))), Json::parse_error);
    EXPECT_TRUE(decodeCustomMaterials(inArray(member(maxJsonDepth - 2))).complete);
    EXPECT_FALSE(decodeCustomMaterials(inArray(member(maxJsonDepth - 1))).complete);
    EXPECT_EQ(parseFeed(member(maxJsonDepth), "linux").failure.rfind("the feed is not JSON", 0), 0u);
}
