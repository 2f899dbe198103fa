#include <gtest/gtest.h>

#include <string>

#include "core/updates/update_feed.h"

using namespace velmora;

namespace {

const std::string kDigest(64, 'a');

// JSON string text; built by appending, which keeps g++ 12's -Wrestrict false alarm away.
std::string q(const std::string& text)
{
    std::string out("\"");
    out.append(text).append("\"");
    return out;
}
// 64 bytes 0..63 in base64.
const std::string kSignature =
    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+Pw==";

// A linux entry whose members are given as raw JSON text; an empty text leaves the member out.
std::string feed(const std::string& code, const std::string& name = "\"1.1.0\"",
                 const std::string& url = "\"https://example.org/velmora.zip\"", const std::string& notes = "",
                 const std::string& sha = q(kDigest), const std::string& signature = q(kSignature))
{
    std::string entry;
    auto add = [&entry](const char* key, const std::string& value) {
        if (value.empty())
            return;
        if (!entry.empty())
            entry.append(",");
        entry.append("\"").append(key).append("\":").append(value);
    };
    add("versionCode", code);
    add("versionName", name);
    add("url", url);
    add("notes", notes);
    add("sha256", sha);
    add("signature", signature);
    std::string text("{\"windows\":{\"versionCode\":\"ignored\"},\"linux\":{");
    return text.append(entry).append("}}");
}

TEST(UpdateFeed, ReadsTheEntryOfItsPlatform)
{
    const FeedResult r = parseFeed(feed("12.9", "\"1.4.0\"", "\"https://example.org/a%20b/v.zip\"", "\"Line 1\\nLine 2\"",
                                        q(std::string(64, 'F'))),
                                   "linux");
    ASSERT_TRUE(r.info) << r.failure;
    EXPECT_EQ(r.info->versionCode, 12);  // truncated toward zero
    EXPECT_EQ(r.info->versionName, "1.4.0");
    EXPECT_EQ(r.info->notes, "Line 1\nLine 2");
    EXPECT_EQ(r.info->sha256, std::string(64, 'f'));
    ASSERT_EQ(r.info->signature.size(), 64u);
    EXPECT_EQ(static_cast<unsigned char>(r.info->signature[63]), 63);
    EXPECT_TRUE(r.failure.empty());
    // The Windows entry of the same feed is mistyped; each platform reads only its own.
    EXPECT_FALSE(parseFeed(feed("12"), "windows").info);
    EXPECT_FALSE(parseFeed(feed("12"), "windows").failure.empty());
}

TEST(UpdateFeed, CodesAndNotes)
{
    struct Case {
        std::string code, notes;
        std::int64_t wantCode;
        std::string wantNotes;
    };
    const Case cases[] = {
        {"12", "", 12, ""},
        {"-3.7", "null", -3, ""},
        {"9223372036854775807", "\"\"", INT64_MAX, ""},
        {"1e3", "\"x\"", 1000, "x"},
    };
    for (const Case& c : cases) {
        const FeedResult r = parseFeed(feed(c.code, "\"\"", "\"https://h/p.zip\"", c.notes), "linux");
        ASSERT_TRUE(r.info) << c.code << ": " << r.failure;
        EXPECT_EQ(r.info->versionCode, c.wantCode) << c.code;
        EXPECT_EQ(r.info->notes, c.wantNotes) << c.code;
        EXPECT_EQ(r.info->versionName, "");
    }
}

// Broken feeds: each gives nothing; `logged` says whether the reason is worth a log line.
TEST(UpdateFeed, UnusableFeeds)
{
    struct Case {
        const char* what;
        std::string text;
        bool logged;
    };
    const Case cases[] = {
        {"not JSON", "{\"linux\":", true},
        {"an array", "[]", true},
        {"a string", "\"linux\"", true},
        {"no entry", "{\"windows\":{}}", false},
        {"entry not an object", "{\"linux\":[1]}", false},
        {"code as a string", feed("\"12\""), true},
        {"code beyond 64 bits", feed("9223372036854775808"), true},
        {"code 1e300", feed("1e300"), true},
        {"name a number", feed("12", "5"), true},
        {"notes a number", feed("12", "\"x\"", "\"https://h/p.zip\"", "7"), true},
        {"code missing", feed(""), false},
        {"code null", feed("null"), false},
        {"name missing", feed("12", ""), false},
        {"url missing", feed("12", "\"x\"", ""), false},
        {"url empty", feed("12", "\"x\"", "\"\""), true},
        {"url http", feed("12", "\"x\"", "\"http://h/p.zip\""), true},
        {"url relative", feed("12", "\"x\"", "\"/p.zip\""), true},
        {"url without host", feed("12", "\"x\"", "\"https:///p.zip\""), true},
        {"digest missing", feed("12", "\"x\"", "\"https://h/p.zip\"", "", ""), true},
        {"digest short", feed("12", "\"x\"", "\"https://h/p.zip\"", "", "\"abc\""), true},
        {"digest not hex", feed("12", "\"x\"", "\"https://h/p.zip\"", "", q(std::string(64, 'g'))), true},
        {"signature missing", feed("12", "\"x\"", "\"https://h/p.zip\"", "", q(kDigest), ""), true},
        {"signature too short", feed("12", "\"x\"", "\"https://h/p.zip\"", "", q(kDigest), "\"AAAA\""), true},
        {"signature not base64", feed("12", "\"x\"", "\"https://h/p.zip\"", "", q(kDigest),
                                      q(std::string(88, '*'))), true},
    };
    for (const Case& c : cases) {
        const FeedResult r = parseFeed(c.text, "linux");
        EXPECT_FALSE(r.info) << c.what;
        EXPECT_EQ(!r.failure.empty(), c.logged) << c.what << ": " << r.failure;
    }
}

TEST(UpdateFeed, BuildNumbersAndProgressTexts)
{
    EXPECT_EQ(parseBuildNumber("12"), 12);
    EXPECT_EQ(parseBuildNumber("0012"), 12);
    for (const char* text : {"", "12a", "-1", " 12", "1.5", "99999999999999999999"})
        EXPECT_EQ(parseBuildNumber(text), 0) << text;

    const std::pair<double, const char*> progress[] = {
        {0, "0 %"}, {0.004, "0 %"}, {0.005, "1 %"}, {0.57, "57 %"}, {0.576, "58 %"}, {0.995, "100 %"}, {1, "100 %"}};
    for (const auto& [value, text] : progress)
        EXPECT_EQ(progressText(value), text) << value;
}

TEST(UpdateFeed, Base64IsStrict)
{
    EXPECT_EQ(decodeBase64("TWFu"), "Man");
    EXPECT_EQ(decodeBase64("TWE="), "Ma");
    EXPECT_EQ(decodeBase64("TQ=="), "M");
    EXPECT_EQ(decodeBase64(""), "");
    for (const char* bad : {"TWF", "TQ=", "T===", "TQ==TQ==", "TR==", "TWF-", "TW_u", "TWFu\n"})
        EXPECT_FALSE(decodeBase64(bad)) << bad;
}

} // namespace
