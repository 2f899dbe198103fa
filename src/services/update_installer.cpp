#include "services/update_installer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

#include "platform/file_io.h"
#include "platform/logging.h"
#include "core/updates/update_scripts.h"

namespace velmora::update {

namespace {

Outcome failed(const QString& why)
{
    return Outcome{false, why};
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

struct PlannedEntry {
    zip_uint64_t index;
    QString name;
    bool directory;
    bool executable;
};

} // namespace

Outcome prepareWorkFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            if (!QDir(path).removeRecursively())
                return failed(QStringLiteral("the old working folder %1 could not be deleted").arg(path));
        } else if (::unlink(native.constData()) != 0) {
            return failed(QStringLiteral("%1 could not be deleted (%2)").arg(path, systemError(errno)));
        }
    } else if (errno != ENOENT) {
        return failed(QStringLiteral("%1 could not be examined (%2)").arg(path, systemError(errno)));
    }
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        return failed(QStringLiteral("the folder %1 could not be created").arg(parent));
    // A fresh folder of our own: if anything appeared in its place meanwhile, mkdir fails.
    if (::mkdir(native.constData(), 0700) != 0)
        return failed(QStringLiteral("the folder %1 could not be created (%2)").arg(path, systemError(errno)));
    return {};
}

Outcome verifyPackage(const QString& zipPath, const UpdateInfo& info, const QByteArray& publicKey)
{
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return failed(QStringLiteral("the program has no key to check the package with"));
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("the package %1 could not be read (%2)").arg(zipPath, file.errorString()));
    const qint64 size = file.size();
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    QByteArray contents;
    if (!data && size > 0) {
        contents = file.readAll();
        data = reinterpret_cast<const uchar*>(contents.constData());
    }
    const QByteArrayView bytes(data, size);
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    if (digest != QByteArray::fromStdString(info.sha256))
        return failed(QStringLiteral("the package is not authentic (its SHA-256 digest does not match the feed)"));
    if (sodium_init() < 0)
        return failed(QStringLiteral("the signature could not be checked"));
    if (info.signature.size() != crypto_sign_BYTES
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(info.signature.data()), data,
                                       static_cast<unsigned long long>(size),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData()))
               != 0)
        return failed(QStringLiteral("the package is not authentic (its signature is not valid)"));
    return {};
}

Outcome unpackPackage(const QString& zipPath, const QString& folder, const UnpackLimits& limits)
{
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return failed(QStringLiteral("not a readable zip archive (%1)").arg(why));
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || count > limits.maxEntries)
        return failed(QStringLiteral("the package has %1 entries, more than the %2 allowed")
                          .arg(count).arg(limits.maxEntries));

    // First every entry is checked; nothing is written unless the whole package passes.
    std::vector<PlannedEntry> plan;
    plan.reserve(static_cast<std::size_t>(count));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return failed(QStringLiteral("entry %1 cannot be read").arg(i));
        const std::string_view raw(st.name);
        if (!isSafeEntryName(raw))
            return failed(QStringLiteral("the entry name \"%1\" points outside the package").arg(QString::fromUtf8(raw)));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive.get(), zip_uint64_t(i), 0, &system, &attributes) != 0)
            return failed(QStringLiteral("entry %1 cannot be read").arg(i));
        const bool unixMode = system == ZIP_OPSYS_UNIX;
        const mode_t mode = unixMode ? mode_t(attributes >> 16) : 0;
        if (unixMode && (mode & S_IFMT) != 0 && !S_ISREG(mode) && !S_ISDIR(mode))
            return failed(QStringLiteral("the entry \"%1\" is a link or a special file").arg(QString::fromUtf8(raw)));
        const bool directory = raw.back() == '/' || raw.back() == '\\' || (unixMode && S_ISDIR(mode));
        if (!directory) {
            if (!(st.valid & ZIP_STAT_SIZE))
                return failed(QStringLiteral("entry %1 has no size").arg(i));
            if (st.size > zip_uint64_t(limits.maxBytes) || total + qint64(st.size) > limits.maxBytes)
                return failed(QStringLiteral("the package unpacks to more than %1 bytes").arg(limits.maxBytes));
            total += qint64(st.size);
        }
        QString name = QString::fromUtf8(raw);
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        plan.push_back({zip_uint64_t(i), name, directory, unixMode && (mode & 0111) != 0});
    }

    const QDir root(folder);
    std::vector<char> buffer(1 << 16);
    for (const PlannedEntry& entry : plan) {
        const QString target = root.filePath(entry.name);
        if (entry.directory) {
            if (!QDir().mkpath(target))
                return failed(QStringLiteral("the folder %1 could not be created").arg(target));
            continue;
        }
        const QString parent = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(parent))
            return failed(QStringLiteral("the folder %1 could not be created").arg(parent));
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive.get(), entry.index, 0));
        if (!in)
            return failed(QStringLiteral("the entry \"%1\" cannot be opened (%2)")
                              .arg(entry.name, QString::fromUtf8(zip_strerror(archive.get()))));
        // O_EXCL: a second entry with the same name, or a link planted meanwhile, is refused.
        const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              entry.executable ? 0755 : 0644);
        if (fd < 0)
            return failed(QStringLiteral("%1 could not be created (%2)").arg(target, systemError(errno)));
        bool ok = true;
        QString why;
        for (;;) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0) {
                ok = false;
                why = QStringLiteral("the entry \"%1\" is damaged (%2)")
                          .arg(entry.name, QString::fromUtf8(zip_file_strerror(in.get())));
                break;
            }
            if (n == 0)
                break;
            for (zip_int64_t done = 0; done < n;) {
                const ssize_t w = ::write(fd, buffer.data() + done, std::size_t(n - done));
                if (w < 0) {
                    if (errno == EINTR)
                        continue;
                    ok = false;
                    why = QStringLiteral("%1 could not be written (%2)").arg(target, systemError(errno));
                    break;
                }
                done += w;
            }
            if (!ok)
                break;
        }
        if (::close(fd) != 0 && ok) {
            ok = false;
            why = QStringLiteral("%1 could not be written (%2)").arg(target, systemError(errno));
        }
        if (!ok)
            return failed(why);
        // The umask may have taken the run permission from the group or others; give it back.
        if (entry.executable)
            ::chmod(QFile::encodeName(target).constData(), 0755);
    }
    return {};
}

std::optional<QString> findExeDir(const QString& folder, const QString& exeName)
{
    const QString wanted = exeName.toLower();
    const QFileInfo top(folder);
    if (!top.isDir() || !top.isReadable()) {
        qCDebug(lcVelmora).noquote() << "_findExeDir failed:" << QStringLiteral("%1 cannot be listed").arg(folder);
        return std::nullopt;
    }
    // Depth first, each folder's files before its subfolders, names in order: the same answer every time.
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString dirPath = pending.back();
        pending.pop_back();
        const QFileInfoList entries = QDir(dirPath).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::DirsLast);
        std::vector<QString> subfolders;
        for (const QFileInfo& entry : entries) {
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                subfolders.push_back(entry.filePath());
                continue;
            }
            if (entry.isFile() && entry.fileName().toLower() == wanted)
                return dirPath;
        }
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
    return std::nullopt;
}

InstallPlan planInstall(const QString& sourceExeDir, const QString& installExeDir, const QString& exeName,
                        bool prefixLayout)
{
    const QFileInfo source(sourceExeDir);
    const QFileInfo install(installExeDir);
    if (prefixLayout && source.fileName() == QLatin1String("bin") && install.fileName() == QLatin1String("bin"))
        return {source.absolutePath(), install.absolutePath(), QStringLiteral("bin/") + exeName};
    return {sourceExeDir, installExeDir, exeName};
}

Outcome checkWritable(const QString& sourceRoot, const QString& installRoot)
{
    QStringList relative{QString()};
    QDirIterator folders(sourceRoot, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        relative << QDir(sourceRoot).relativeFilePath(folders.next());
    QSet<QString> probed;
    for (const QString& rel : std::as_const(relative)) {
        QString target = rel.isEmpty() ? installRoot : QDir(installRoot).filePath(rel);
        while (!QFileInfo::exists(target) && QFileInfo(target).absolutePath() != target)
            target = QFileInfo(target).absolutePath();
        if (probed.contains(target))
            continue;
        probed.insert(target);
        if (!QFileInfo(target).isDir())
            return failed(QStringLiteral("%1 is in the way of a folder of the update").arg(QDir::toNativeSeparators(target)));
        platform::FileError error;
        if (!platform::probeFolderWrite(target, &error))
            return failed(QStringLiteral("the folder %1 cannot be written to (%2)")
                              .arg(QDir::toNativeSeparators(target), platform::plainReason(error.code)));
    }
    return {};
}

} // namespace velmora::update
