#include "services/update_service.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>
#include <memory>

#include "platform/app_version.h"
#include "platform/file_io.h"
#include "platform/logging.h"
#include "platform/snack_host.h"
#include "services/update_download.h"
#include "services/update_installer.h"
#include "core/updates/update_scripts.h"

namespace velmora {

namespace {

#ifdef Q_OS_WIN
constexpr const char* kInstallFailedLog = "Windows update failed: ";
#else
constexpr const char* kInstallFailedLog = "Linux update failed: ";
#endif

const QString kCouldNotCheck = QStringLiteral("Could not check for updates. Try again later.");
const QString kPackageManager = QStringLiteral("Velmora is updated by your package manager.");
// Built without a feed address: trying again can never help, so the message says where updates come from.
const QString kNoFeed = QStringLiteral("This build has no update address: updates come from where you got Velmora.");

// The charset of the content type, or UTF-8 for JSON without one, or ISO-8859-1.
QString decodeBody(const QByteArray& body, const QByteArray& contentType)
{
    QByteArray mime;
    QByteArray charset;
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        if (i == 0) {
            mime = part.toLower();
            continue;
        }
        if (part.toLower().startsWith("charset=")) {
            charset = part.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return decoder.decode(body);
    } else if (mime == "application/json") {
        return QString::fromUtf8(body);
    }
    return QString::fromLatin1(body);
}

struct WorkResult {
    enum Stage { ok, notAuthentic, unpack, noExe, notWritable } stage = ok;
    QString description;
    update::InstallPlan plan;
};

#ifdef Q_OS_WIN
constexpr bool kPrefixLayout = false;
#else
constexpr bool kPrefixLayout = true;
#endif

} // namespace

int UpdateService::s_checksStarted = 0;

UpdateService::Config UpdateService::defaultConfig()
{
    Config c;
    c.selfUpdate = VELMORA_SELF_UPDATE;
    c.feedUrl = QStringLiteral(VELMORA_FEED_URL);
    const std::optional<std::string> key = decodeBase64(VELMORA_UPDATE_PUBLIC_KEY);
    if (key && key->size() == 32)
        c.publicKey = QByteArray::fromStdString(*key);
#ifdef Q_OS_WIN
    c.platformKey = QStringLiteral("windows");
    c.exeName = QStringLiteral("velmora.exe");
#else
    c.platformKey = QStringLiteral("linux");
    c.exeName = QStringLiteral("velmora");
#endif
    c.versionName = platform::versionName();
    c.buildNumber = platform::buildNumber();
    c.tempFolder = QDir::tempPath();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    c.installFolder = exe.canonicalPath().isEmpty() ? exe.absolutePath() : exe.canonicalPath();
    c.processId = QCoreApplication::applicationPid();
    c.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    c.quit = [] { QCoreApplication::exit(0); };
    return c;
}

UpdateService::UpdateService(QObject* parent) : QObject(parent), m_config(defaultConfig()) {}

UpdateService::~UpdateService() = default;

void UpdateService::setNavigatorKey(QQuickItem* stack)
{
    if (m_navigator == stack)
        return;
    m_navigator = stack;
    emit navigatorKeyChanged();
}

void UpdateService::setConfigForTesting(Config config)
{
    m_config = std::move(config);
    // Connections and resumable TLS sessions were made under the old trust: start afresh.
    if (m_network) {
        m_network->deleteLater();
        m_network = nullptr;
    }
}

QNetworkAccessManager& UpdateService::network()
{
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return *m_network;
}

QQuickItem* UpdateService::ctx() const
{
    if (m_navigator) {
        if (auto* current = m_navigator->property("currentItem").value<QQuickItem*>())
            return current;
    }
    return m_savedContext;
}

void UpdateService::check(bool manual, QQuickItem* context)
{
    instance().runCheck(manual, context);
}

void UpdateService::runCheck(bool manual, QQuickItem* context)
{
    // A packaged build is updated by the package manager: nothing is asked of any server.
    if (!m_config.selfUpdate) {
        if (manual)
            snack(kPackageManager);
        return;
    }
    // One check at a time, the start-up one included; a second simply returns.
    if (m_checking)
        return;
    m_checking = true;
    ++s_checksStarted;
    emit checkingChanged();
    if (context)
        m_savedContext = context;

    fetch([this, manual](std::optional<UpdateInfo> info) {
        const QString versionName = m_config.versionName;
        const std::int64_t build = parseBuildNumber(m_config.buildNumber.toStdString());
        if (!info) {
            if (manual)
                snack(m_config.feedUrl.isEmpty() ? kNoFeed : kCouldNotCheck);
            finish();
            return;
        }
        // Only the build numbers decide; a lower one is never offered.
        if (info->versionCode > build) {
            promptAndInstall(*info);
            return;
        }
        if (manual)
            snack(QStringLiteral("You have the latest version (") + versionName + QStringLiteral(")."));
        finish();
    });
}

void UpdateService::finish()
{
    m_checking = false;
    emit checkingChanged();
    emit checkFinished();
}

void UpdateService::snack(const QString& message)
{
    if (ctx())
        SnackHost::instance().show(message);
}

void UpdateService::fetch(std::function<void(std::optional<UpdateInfo>)> done)
{
    const auto fail = [done](const QString& why) {
        qCDebug(lcVelmora).noquote() << QStringLiteral("UpdateService fetch failed: ") + why;
        done(std::nullopt);
    };
    if (m_config.feedUrl.isEmpty())
        return fail(QStringLiteral("no feed address was set when this program was built"));
    if (m_config.publicKey.isEmpty())
        return fail(QStringLiteral("no update key was set when this program was built, so no package could be verified"));
    QString base = m_config.feedUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base + QStringLiteral("/version.json"), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return fail(QStringLiteral("the feed address %1 is not an https address").arg(m_config.feedUrl));
    url.setQuery(QStringLiteral("t=") + QString::number(QDateTime::currentMSecsSinceEpoch()));

    QNetworkReply* reply = network().get(update::httpsRequest(url, m_config.trustedCertificates));

    struct Flags {
        bool timedOut = false;
        bool tooLarge = false;
    };
    auto flags = std::make_shared<Flags>();
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, flags] {
        flags->timedOut = true;
        reply->abort();
    });
    timer->start(m_config.feedTimeoutMs);
    const qint64 limit = m_config.maxFeedBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, flags, limit](qint64 received, qint64) {
        if (received > limit && !flags->tooLarge) {
            flags->tooLarge = true;
            reply->abort();
        }
    });
    const int timeoutMs = m_config.feedTimeoutMs;
    connect(reply, &QNetworkReply::finished, this, [this, reply, flags, fail, done, timeoutMs] {
        reply->deleteLater();
        if (flags->timedOut)
            return fail(QStringLiteral("no complete answer within %1 s").arg(timeoutMs / 1000.0));
        if (flags->tooLarge)
            return fail(QStringLiteral("the feed is larger than %1 bytes").arg(m_config.maxFeedBytes));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200)
            return fail(QStringLiteral("the feed answered with status %1").arg(status.toInt()));
        if (reply->error() != QNetworkReply::NoError)
            return fail(reply->errorString());
        const QString text = decodeBody(reply->readAll(), reply->rawHeader("Content-Type"));
        const FeedResult result = parseFeed(text.toStdString(), m_config.platformKey.toStdString());
        if (!result.failure.empty())
            return fail(QString::fromStdString(result.failure));
        if (!result.info)
            return done(std::nullopt);
        const QUrl package(QString::fromStdString(result.info->url), QUrl::StrictMode);
        if (!package.isValid() || package.scheme() != QLatin1String("https") || package.host().isEmpty())
            return fail(QStringLiteral("the package address %1 is not an https address")
                            .arg(QString::fromStdString(result.info->url)));
        done(result.info);
    });
}

QObject* UpdateService::openDialog(const char* file, const QVariantMap& properties)
{
    QQuickItem* context = ctx();
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Velmora/services/") + QLatin1String(file)));
    QVariantMap initial = properties;
    initial.insert(QStringLiteral("parent"), QVariant::fromValue(context));
    QObject* dialog = component.createWithInitialProperties(initial, qmlContext(context));
    if (!dialog) {
        qCWarning(lcVelmora).noquote() << "UpdateService dialog failed:" << component.errorString();
        return nullptr;
    }
    // It goes with its screen, and C++ decides when it goes otherwise.
    QQmlEngine::setObjectOwnership(dialog, QQmlEngine::CppOwnership);
    dialog->setParent(context);
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

void UpdateService::promptAndInstall(const UpdateInfo& info)
{
    const QString notes = QString::fromStdString(info.notes);
    m_offer = info;
    m_prompt = openDialog("UpdateDialog.qml",
                          {{QStringLiteral("title"), QStringLiteral("Update ") + QString::fromStdString(info.versionName)},
                           {QStringLiteral("body"), notes.isEmpty() ? QStringLiteral("A new version is available.") : notes}});
    if (!m_prompt) {
        m_offer.reset();
        finish();
        return;
    }
    connect(m_prompt, SIGNAL(answered(bool)), this, SLOT(onPromptAnswered(bool)));
    // A screen closed under the dialog takes the dialog with it: that is a no.
    connect(m_prompt, &QObject::destroyed, this, [this] {
        if (m_offer) {
            m_offer.reset();
            finish();
        }
    });
}

void UpdateService::onPromptAnswered(bool yes)
{
    if (m_prompt)
        m_prompt->deleteLater();
    if (!m_offer)
        return;
    const UpdateInfo info = *m_offer;
    m_offer.reset();
    if (yes)
        installUpdate(info);
    else
        finish();
}

// An attempt that ends without installing leaves nothing behind in the temporary folder.
void UpdateService::discardWork()
{
    if (m_work.isEmpty())
        return;
    const QString work = m_work;
    m_work.clear();
    const QFileInfo info(work);
    if (info.isSymLink())
        QFile::remove(work);  // never followed
    else if (info.isDir() && !QDir(work).removeRecursively())
        qCDebug(lcVelmora).noquote() << QStringLiteral("UpdateService could not delete the working folder ") + work;
}

void UpdateService::installFailed(const QString& description)
{
    discardWork();
    qCDebug(lcVelmora).noquote() << QLatin1String(kInstallFailedLog) + description;
    snack(QStringLiteral("Update failed: ") + description);
    finish();
}

void UpdateService::installUpdate(const UpdateInfo& info)
{
    // Before anything is fetched: an update that could never be copied in is not started.
    platform::FileError error;
    if (!platform::probeFolderWrite(m_config.installFolder, &error)) {
        installFailed(QStringLiteral("the program's folder %1 cannot be written to (%2)")
                          .arg(QDir::toNativeSeparators(m_config.installFolder), platform::plainReason(error.code)));
        return;
    }
    const QString work = QDir(m_config.tempFolder).filePath(QStringLiteral("velmora_update"));
    const update::Outcome prepared = update::prepareWorkFolder(work);
    m_work = work;
    if (!prepared.ok) {
        installFailed(prepared.description);
        return;
    }
    download(QString::fromStdString(info.url), QDir(work).filePath(QStringLiteral("update.zip")),
             [this, info, work](bool ok) {
                 if (ok) {
                     afterDownload(info, work);
                 } else {
                     discardWork();
                     finish();
                 }
             });
}

void UpdateService::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    if (m_progressDialog) {
        m_progressDialog->setProperty("progress", progress);
        m_progressDialog->setProperty("progressText", QString::fromStdString(progressText(progress)));
    }
    emit progressChanged();
}

void UpdateService::openProgressDialog()
{
    closeDialog();
    m_progressDialog = openDialog("UpdateProgressDialog.qml", {{QStringLiteral("progress"), m_progress},
                                    {QStringLiteral("progressText"), QString::fromStdString(progressText(m_progress))}});
    if (m_progressDialog)
        connect(m_progressDialog, SIGNAL(cancelRequested()), this, SLOT(cancelDownload()));
}

void UpdateService::cancelDownload()
{
    if (m_cancel)
        m_cancel();
}

void UpdateService::closeDialog()
{
    if (!m_progressDialog)
        return;
    // Closed by the service: not a cancel.
    m_progressDialog->setProperty("finishing", true);
    QMetaObject::invokeMethod(m_progressDialog, "close");
    m_progressDialog->deleteLater();
    m_progressDialog = nullptr;
}

void UpdateService::download(const QString& address, const QString& path, std::function<void(bool)> done)
{
    setProgress(0);
    openProgressDialog();
    const update::DownloadLimits limits{m_config.trustedCertificates, m_config.stallTimeoutMs, m_config.rateWindowMs,
                                        m_config.minBytesPerSecond, m_config.maxPackageBytes};
    m_cancel = update::startDownload(
        network(), this, address, path, limits, [this](double progress) { setProgress(progress); },
        [this, done](const update::DownloadEnd& end) {
            m_cancel = nullptr;
            closeDialog();
            if (end.cancelled) {
                qCDebug(lcVelmora).noquote() << QStringLiteral("download cancelled by the user");
                snack(QStringLiteral("Update cancelled."));
            } else if (!end.ok) {
                qCDebug(lcVelmora).noquote() << QStringLiteral("download failed: ") + end.error;
                snack(QStringLiteral("Download failed. Check your internet connection."));
            }
            done(end.ok);
        });
}

void UpdateService::afterDownload(const UpdateInfo& info, const QString& work)
{
    const QByteArray key = m_config.publicKey;
    const QString exeName = m_config.exeName;
    const QString install = m_config.installFolder;
    const update::UnpackLimits limits{m_config.maxUnpackedEntries, m_config.maxUnpackedBytes};
    // Hashing and unpacking take a while for a large package; the window keeps drawing meanwhile.
    auto* watcher = new QFutureWatcher<WorkResult>(this);
    connect(watcher, &QFutureWatcher<WorkResult>::finished, this, [this, watcher, work] {
        const WorkResult result = watcher->result();
        watcher->deleteLater();
        switch (result.stage) {
        case WorkResult::notAuthentic:
            return installFailed(result.description);
        case WorkResult::notWritable:
            return installFailed(result.description);
        case WorkResult::unpack:
            discardWork();
            qCDebug(lcVelmora).noquote() << QStringLiteral("UpdateService unpack failed: ") + result.description;
            snack(QStringLiteral("Could not unpack the update."));
            return finish();
        case WorkResult::noExe:
            discardWork();
            qCDebug(lcVelmora).noquote() << QStringLiteral("UpdateService: the package holds no ") + m_config.exeName;
            snack(QStringLiteral("Update package did not contain %1.").arg(m_config.exeName));
            return finish();
        case WorkResult::ok:
            return finishInstall(work, result.plan);
        }
    });
    watcher->setFuture(QtConcurrent::run([info, work, key, exeName, install, limits] {
        const QString zip = QDir(work).filePath(QStringLiteral("update.zip"));
        const update::Outcome verified = update::verifyPackage(zip, info, key);
        if (!verified.ok)
            return WorkResult{WorkResult::notAuthentic, verified.description, {}};
        const QString extracted = QDir(work).filePath(QStringLiteral("extracted"));
        if (!QDir().mkpath(extracted))
            return WorkResult{WorkResult::notAuthentic, QStringLiteral("the folder %1 could not be created").arg(extracted), {}};
        const update::Outcome unpacked = update::unpackPackage(zip, extracted, limits);
        if (!unpacked.ok)
            return WorkResult{WorkResult::unpack, unpacked.description, {}};
        const std::optional<QString> source = update::findExeDir(extracted, exeName);
        if (!source)
            return WorkResult{WorkResult::noExe, {}, {}};
        const update::InstallPlan plan = update::planInstall(*source, install, exeName, kPrefixLayout);
        const update::Outcome writable = update::checkWritable(plan.sourceRoot, plan.installRoot);
        if (!writable.ok)
            return WorkResult{WorkResult::notWritable, writable.description, {}};
        return WorkResult{WorkResult::ok, {}, plan};
    }));
}

void UpdateService::finishInstall(const QString& work, const update::InstallPlan& plan)
{
    const QString sourceFolder = plan.sourceRoot;
    const QString install = plan.installRoot;
#ifdef Q_OS_WIN
    const QString scriptPath = QDir::toNativeSeparators(QDir(work).filePath(QStringLiteral("update.bat")));
    const QByteArray script = QByteArray::fromStdString(updateBatText(
        QDir::toNativeSeparators(sourceFolder).toStdString(), QDir::toNativeSeparators(install).toStdString(),
        QDir::toNativeSeparators(work).toStdString()));
    const QString program = QStringLiteral("cmd.exe");
    const QStringList arguments{QStringLiteral("/c"), scriptPath};
#else
    const QString scriptPath = QDir(work).filePath(QStringLiteral("update.sh"));
    const QByteArray script = QByteArray::fromStdString(updateShText());
    const QString program = QStringLiteral("/bin/sh");
    // Paths go in as arguments: the script's text never holds one.
    const QStringList arguments{scriptPath, sourceFolder, install, work, plan.executable,
                                QString::number(m_config.processId)};
#endif
    QFile file(scriptPath);
    if (file.exists() && !file.remove())
        return installFailed(QStringLiteral("%1 could not be replaced").arg(scriptPath));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(script) != script.size() || !file.flush()) {
        return installFailed(QStringLiteral("%1 could not be written (%2)").arg(scriptPath, file.errorString()));
    }
    file.close();
    if (!m_config.startDetached || !m_config.startDetached(program, arguments))
        return installFailed(QStringLiteral("the install script %1 could not be started").arg(scriptPath));
    m_work.clear();  // the script's now: it deletes the folder once the copy is done
    qCDebug(lcVelmora).noquote() << "UpdateService handed over to" << scriptPath;
    emit handedOver();
    if (m_config.quit)
        m_config.quit();
}

} // namespace velmora
