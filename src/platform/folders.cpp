#include "platform/folders.h"

#include <QStandardPaths>

namespace velmora::platform {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace velmora::platform
