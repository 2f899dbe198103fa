#include "core/updates/update_feed.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/json_depth.h"

namespace velmora {

namespace {

using Json = nlohmann::json;

struct Unusable {
    std::string why;
};

bool isHexDigest(const std::string& s)
{
    if (s.size() != 64)
        return false;
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

std::string lower(std::string s)
{
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// A present key must have the expected kind; null counts as absent.
const Json* member(const Json& object, const char* key, Json::value_t kind, const char* kindName)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    const bool ok = kind == Json::value_t::number_float ? it->is_number() : it->type() == kind;
    if (!ok)
        throw Unusable{std::string("\"") + key + "\" is not a " + kindName};
    return &*it;
}

std::optional<std::int64_t> truncatedCode(const Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    const double d = std::trunc(value.get<double>());
    // Only values that fit; 2^63 itself does not.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(d);
}

} // namespace

FeedResult parseFeed(std::string_view text, std::string_view platformKey)
{
    FeedResult result;
    Json body;
    try {
        requireShallowJson(text);
        body = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        result.failure = std::string("the feed is not JSON: ") + e.what();
        return result;
    }
    if (!body.is_object()) {
        result.failure = "the feed is not a JSON object";
        return result;
    }
    const auto entryIt = body.find(std::string(platformKey));
    if (entryIt == body.end() || !entryIt->is_object())
        return result;
    const Json& entry = *entryIt;
    try {
        const Json* code = member(entry, "versionCode", Json::value_t::number_float, "number");
        const Json* name = member(entry, "versionName", Json::value_t::string, "string");
        const Json* url = member(entry, "url", Json::value_t::string, "string");
        const Json* notes = member(entry, "notes", Json::value_t::string, "string");
        const Json* sha = member(entry, "sha256", Json::value_t::string, "string");
        const Json* signature = member(entry, "signature", Json::value_t::string, "string");
        if (!code || !name || !url)
            return result;
        const std::string address = url->get<std::string>();
        if (!isHttpsAddress(address))
            throw Unusable{"the package address \"" + address + "\" is not an https address"};
        const auto versionCode = truncatedCode(*code);
        if (!versionCode)
            throw Unusable{"\"versionCode\" is out of range"};
        if (!sha || !isHexDigest(sha->get<std::string>()))
            throw Unusable{"the entry has no well-formed \"sha256\" (64 hex digits)"};
        std::optional<std::string> rawSignature;
        if (signature)
            rawSignature = decodeBase64(signature->get<std::string>());
        if (!rawSignature || rawSignature->size() != 64)
            throw Unusable{"the entry has no well-formed \"signature\" (64 bytes in base64)"};
        result.info = UpdateInfo{*versionCode, name->get<std::string>(), address,
                                 notes ? notes->get<std::string>() : std::string(), lower(sha->get<std::string>()),
                                 *rawSignature};
    } catch (const Unusable& e) {
        result.failure = e.why;
    }
    return result;
}

bool isHttpsAddress(std::string_view url)
{
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size())
        return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i])
            return false;
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    const char first = url[scheme.size()];
    return first != '/' && first != '?' && first != '#' && first != ':' && first != '@';
}

std::int64_t parseBuildNumber(std::string_view text)
{
    if (text.empty())
        return 0;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10)
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string progressText(double progress)
{
    double percent = std::floor(progress * 100.0 + 0.5);
    if (!(percent >= 0))
        percent = 0;
    if (percent > 100)
        percent = 100;
    return std::to_string(static_cast<int>(percent)) + " %";
}

std::optional<std::string> decodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad > 0)
                return std::nullopt;  // data after padding
            v[k] = value(c);
            if (v[k] < 0)
                return std::nullopt;
        }
        const unsigned n = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
        // Bits hidden under the padding must be zero, so each text has one meaning.
        if ((pad == 1 && (n & 0xFF)) || (pad == 2 && (n & 0xFFFF)))
            return std::nullopt;
        out.push_back(static_cast<char>((n >> 16) & 0xFF));
        if (pad < 2)
            out.push_back(static_cast<char>((n >> 8) & 0xFF));
        if (pad < 1)
            out.push_back(static_cast<char>(n & 0xFF));
    }
    return out;
}

} // namespace velmora
