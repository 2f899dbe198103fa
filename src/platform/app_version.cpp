#include "platform/app_version.h"

namespace velmora::platform {

QString versionName()
{
    return QStringLiteral(VELMORA_VERSION_NAME);
}

QString buildNumber()
{
    return QStringLiteral(VELMORA_BUILD_NUMBER);
}

} // namespace velmora::platform
