#include "services/history_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QSaveFile>
#include <algorithm>

#include "platform/folders.h"
#include "platform/logging.h"

namespace velmora {

namespace {

bool blank(const QByteArray& data)
{
    return std::all_of(data.begin(), data.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    });
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

HistoryStore::HistoryStore(QObject* parent) : QObject(parent) {}

HistoryStore::~HistoryStore() = default;

HistoryStore& HistoryStore::instance()
{
    static HistoryStore* store = new HistoryStore;  // lives until the process ends
    return *store;
}

HistoryStore* HistoryStore::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void HistoryStore::load()
{
    QString error;
    if (!readFile(&error)) {
        qCDebug(lcVelmora).noquote() << "HistoryStore.load failed: " + error;
        m_entries.clear();
    }
    emit changed();
}

void HistoryStore::load(const QString& documentsFolder)
{
    m_documentsFolder = documentsFolder;
    m_filePath.clear();
    load();
}

void HistoryStore::add(HistoryEntry entry)
{
    m_entries.insert(m_entries.begin(), std::move(entry));
    if (m_entries.size() > maxEntries)
        m_entries.resize(maxEntries);
    save();
}

void HistoryStore::deleteEntry(qint64 id)
{
    std::erase_if(m_entries, [id](const HistoryEntry& e) { return e.id == id; });
    save();
}

void HistoryStore::clear()
{
    m_entries.clear();
    save();
}

// The folder "Velmora" in Documents, created when missing. Qt joins paths with '/' on every
// platform and maps it to the native separator itself.
bool HistoryStore::ensureFile(QString* error)
{
    if (!m_filePath.isEmpty())
        return true;
    const QString documents = m_documentsFolder.isEmpty() ? platform::documentsFolder() : m_documentsFolder;
    if (documents.isEmpty()) {
        *error = QStringLiteral("the Documents folder could not be found");
        return false;
    }
    const QString folder = QDir(documents).filePath(QStringLiteral("Velmora"));
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("could not create the folder ") + nativePath(folder);
        return false;
    }
    m_filePath = QDir(folder).filePath(QStringLiteral("history.json"));
    return true;
}

bool HistoryStore::readFile(QString* error)
{
    m_entries.clear();
    m_unreadableOnDisk = false;
    if (!ensureFile(error))
        return false;
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return true;  // the first run
    if (!info.isFile()) {
        *error = nativePath(m_filePath) + QStringLiteral(" is not a file");
        return false;
    }
    // From here on a failure leaves a file that holds something the user saved.
    m_unreadableOnDisk = true;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    if (!blank(data)) {
        try {
            m_entries = decodeHistory(data.toStdString());
        } catch (const std::exception& e) {
            m_entries.clear();
            *error = QString::fromUtf8(e.what());
            return false;
        }
    }
    const auto newerFirst = [](const HistoryEntry& a, const HistoryEntry& b) { return a.id > b.id; };
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), newerFirst))  // as written by this program
        std::stable_sort(m_entries.begin(), m_entries.end(), newerFirst);
    m_unreadableOnDisk = false;
    return true;
}

// Renames the file that failed to load to history.json.unreadable-<date and time> beside it.
bool HistoryStore::setAsideUnreadable(QString* error)
{
    if (!QFileInfo::exists(m_filePath)) {
        m_unreadableOnDisk = false;  // gone meanwhile: nothing left to keep
        return true;
    }
    const QString base = m_filePath + QStringLiteral(".unreadable-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    QFile file(m_filePath);
    if (!file.rename(target)) {
        *error = QStringLiteral("could not set the unreadable file aside: ") + file.errorString();
        return false;
    }
    qCDebug(lcVelmora).noquote() << "HistoryStore: set the unreadable history file aside as " + nativePath(target);
    m_unreadableOnDisk = false;
    return true;
}

// Through a temporary file renamed over the old one: a failed write leaves the old file whole.
bool HistoryStore::writeFile(QString* error)
{
    if (!ensureFile(error))
        return false;
    if (m_unreadableOnDisk && !setAsideUnreadable(error))
        return false;
    const std::string text = encodeHistory(m_entries);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void HistoryStore::save()
{
    QString error;
    if (!writeFile(&error))
        qCDebug(lcVelmora).noquote() << "HistoryStore.save failed: " + error;
    emit changed();
}

} // namespace velmora
