// libFuzzer target for the version feed: any body from the network must be read safely, and an
// entry that is accepted must be one the installer can trust to be well-formed.
//   bash scripts/fuzz.sh update_feed
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/updates/update_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view key : {"linux", "windows"}) {
        const velmora::FeedResult result = velmora::parseFeed(text, key);
        if (!result.info)
            continue;
        const velmora::UpdateInfo& info = *result.info;
        if (!result.failure.empty() || !velmora::isHttpsAddress(info.url) || info.sha256.size() != 64
            || info.signature.size() != 64)
            std::abort();
        for (char c : info.sha256) {
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                std::abort();
        }
    }
    velmora::parseBuildNumber(text);
    velmora::decodeBase64(text);
    return 0;
}
