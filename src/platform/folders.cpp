#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora::platform {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString homeFolder()
{
#ifdef Q_OS_UNIX
    const QString home = QFile::decodeName(qgetenv("HOME"));
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home) : QString();
#else
    return QDir::homePath();
#endif
}

void keepCachesOffDiskWithoutHome()
{
    if (!homeFolder().isEmpty())
        return;
    qputenv("QT_DISABLE_SHADER_DISK_CACHE", "1");
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
}

bool isUserOwnedLocation(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
#ifdef Q_OS_UNIX
    const uid_t user = geteuid();
    for (QString p = QDir::cleanPath(path); p != QLatin1String("/") && !p.isEmpty();) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == user)
            return true;
        const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
        p = slash <= 0 ? QStringLiteral("/") : p.left(slash);
    }
    return false;
#else
    // Elsewhere the profile folders are the user's by the system's own rules.
    return true;
#endif
}

} // namespace velmora::platform
