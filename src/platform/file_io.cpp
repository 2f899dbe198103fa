#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::platform {

namespace {

bool failed(FileError* error, int code)
{
    error->code = code;
    error->message = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// A name beside the target that no other writer picks.
QByteArray temporaryName(const QString& path)
{
    return encoded(path) + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

QString plainReason(int code)
{
    switch (code) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission was denied");
    case EFBIG:
        return QStringLiteral("the file is too large");
    case EIO:
        return QStringLiteral("the disk could not be written");
    case ENOENT:
        return QStringLiteral("the folder is missing");
    case EISDIR:
        return QStringLiteral("a folder has the file's name");
    case 0:
        return QStringLiteral("the reason is unknown");
    default: {
        QString text = QString::fromLocal8Bit(std::strerror(code));
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        return text;
    }
    }
}

QString saveFailedMessage(const QString& what, int code)
{
    const QString head = QStringLiteral("Could not save ") + what;
    return code == 0 ? head + QLatin1Char('.') : head + QStringLiteral(": ") + plainReason(code);
}

FileState fileState(const QString& path, FileError* error)
{
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            return FileState::absent;
        failed(error, errno);
        return FileState::unknown;
    }
    return S_ISREG(st.st_mode) ? FileState::file : FileState::notAFile;
}

bool readWholeFile(const QString& path, QByteArray* out, FileError* error)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(error, errno);
    struct stat st {};
    QByteArray data;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        data.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            return failed(error, code);
        }
        data.append(buffer, n);
    }
    ::close(fd);
    *out = std::move(data);
    return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, FileError* error)
{
    const QByteArray target = encoded(path);
    const QByteArray temporary = temporaryName(path);
    struct stat old {};
    const bool hadFile = ::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);

    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return failed(error, errno);
    bool ok = (!hadFile || ::fchmod(fd, old.st_mode & 07777) == 0)
              && writeAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
    int code = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return failed(error, code);
    }
    // The rename itself reaches the disk with the folder's entry.
    const int dir = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool probeFolderWrite(const QString& folder, FileError* error)
{
    const QByteArray probe = temporaryName(QDir(folder).filePath(QStringLiteral(".velmora-probe")));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failed(error, errno);
    const QByteArray block(4096, '\n');
    const bool ok = writeAll(fd, block.constData(), block.size()) && ::fsync(fd) == 0;
    const int code = errno;
    ::close(fd);
    ::unlink(probe.constData());
    return ok ? true : failed(error, code);
}

} // namespace velmora::platform
