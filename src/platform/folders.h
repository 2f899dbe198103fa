#pragma once

#include <QString>

namespace velmora::platform {

// The user's Documents folder; empty when the platform knows none.
QString documentsFolder();

} // namespace velmora::platform
