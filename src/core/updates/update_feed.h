#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// One entry of the version feed.
struct UpdateInfo {
    std::int64_t versionCode = 0;
    std::string versionName;
    std::string url;        // absolute https address of the package
    std::string notes;      // empty when the feed has none
    std::string sha256;     // 64 lowercase hex digits
    std::string signature;  // 64 raw bytes: Ed25519 over the package file
};

// What reading a feed gave: an entry, or nothing. `failure` says why when the feed was broken in a
// way worth a log line (not JSON, a value of the wrong type, no well-formed digest or signature);
// it stays empty for an answer that is merely not an offer (no entry, a missing key, a bad address).
struct FeedResult {
    std::optional<UpdateInfo> info;
    std::string failure;
};

// Reads the feed's JSON text (UTF-8) and takes the entry under `platformKey` ("windows", "linux").
FeedResult parseFeed(std::string_view text, std::string_view platformKey);

// True for "https://" (any case) followed by a host, without spaces or control characters.
bool isHttpsAddress(std::string_view url);

// The running build number: a decimal integer, or 0 when it is missing or not a number.
std::int64_t parseBuildNumber(std::string_view text);

// "57 %": progress × 100 rounded to a whole number, halves upward.
std::string progressText(double progress);

// Strict standard base64 with padding; nothing when malformed.
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace velmora
