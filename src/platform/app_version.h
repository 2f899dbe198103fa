#pragma once

#include <QString>

namespace velmora::platform {

// Version name and build number as set at build time ("1.0.0", "1").
QString versionName();
QString buildNumber();

} // namespace velmora::platform
