#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include "services/app_singleton.h"
#include <QPointer>
#include <QQuickItem>
#include <QSslCertificate>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

#include "core/updates/update_feed.h"
#include "services/update_installer.h"

class QQmlEngine;
class QJSEngine;
class QNetworkAccessManager;
class QNetworkReply;
class QFile;

namespace velmora {

// Looks for a newer build in the version feed, asks the user, downloads, verifies and installs it.
// The program has one service (instance()); it reaches the UI only through the window's screen stack
// (navigatorKey), whose current screen opens its dialogs, and through the snack host.
class UpdateService : public QObject, public AppSingleton<UpdateService> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QQuickItem* navigatorKey READ navigatorKey WRITE setNavigatorKey NOTIFY navigatorKeyChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    // Everything the service takes from the build and the platform. Tests replace it through
    // setConfigForTesting: a local feed, their own certificate and key, short limits, temporary folders.
    struct Config {
        bool selfUpdate = true;                   // false: a package manager updates the program
        QString feedUrl;                          // https address holding version.json
        QByteArray publicKey;                     // 32 raw bytes; empty accepts no package
        QList<QSslCertificate> trustedCertificates;  // added to the system's authorities
        QString platformKey;                      // "windows" or "linux"
        QString exeName;                          // "velmora.exe" or "velmora"
        QString versionName;
        QString buildNumber;
        QString tempFolder;                       // holds the working folder "velmora_update"
        QString installFolder;                    // the running program's folder
        int feedTimeoutMs = 10000;                // the whole feed answer
        int stallTimeoutMs = 30000;               // a download that receives nothing this long fails
        // A download that receives less than this on average over the last rateWindowMs fails too:
        // one byte now and then would otherwise keep it alive for ever.
        qint64 minBytesPerSecond = 1024;
        int rateWindowMs = 60000;
        qint64 processId = 0;                     // the running program, waited for by the install script
        qint64 maxFeedBytes = 1 << 20;
        qint64 maxPackageBytes = qint64(512) << 20;
        qint64 maxUnpackedEntries = 20000;
        qint64 maxUnpackedBytes = qint64(2) << 30;
        // Hands over to the install script; false when it could not be started.
        std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
        std::function<void()> quit;               // ends the program with exit code 0
    };
    static Config defaultConfig();

    explicit UpdateService(QObject* parent);
    ~UpdateService() override;


    QQuickItem* navigatorKey() const { return m_navigator; }
    void setNavigatorKey(QQuickItem* stack);

    // The program's check: manual when the user asked; `context` is the asking screen.
    static void check(bool manual, QQuickItem* context = nullptr);
    // The same on this service (tests run their own).
    Q_INVOKABLE void runCheck(bool manual, QQuickItem* context = nullptr);

    bool checking() const { return m_checking; }
    double progress() const { return m_progress; }
    static int checksStarted() { return s_checksStarted; }

    void setConfigForTesting(Config config);
    const Config& config() const { return m_config; }

    // The screen dialogs open in: the screen stack's current screen, else the last asking screen.
    QQuickItem* ctx() const;

signals:
    void navigatorKeyChanged();
    void checkingChanged();
    void progressChanged();
    void checkFinished();     // a check ended without a hand-over
    void handedOver();        // the install script runs; the program is ending

public slots:
    // The user stopped the download (the progress dialog's Cancel, or Escape).
    void cancelDownload();

private slots:
    void onPromptAnswered(bool yes);

private:
    friend struct UpdateServiceShots;

    void fetch(std::function<void(std::optional<UpdateInfo>)> done);
    void onFeedFinished(QNetworkReply* reply, bool timedOut, std::function<void(std::optional<UpdateInfo>)> done);
    void promptAndInstall(const UpdateInfo& info);
    void installUpdate(const UpdateInfo& info);
    void download(const QString& url, const QString& path, std::function<void(bool)> done);
    void afterDownload(const UpdateInfo& info, const QString& work);
    void finishInstall(const QString& work, const update::InstallPlan& plan);
    void discardWork();
    void installFailed(const QString& description);
    void unpackFailed(const QString& why);
    void setProgress(double progress);
    void openProgressDialog();
    void closeDialog();
    QObject* openDialog(const char* file, const QVariantMap& properties);
    void snack(const QString& message);
    void finish();
    QNetworkAccessManager& network();

    Config m_config;
    QPointer<QQuickItem> m_navigator;
    QPointer<QQuickItem> m_savedContext;
    bool m_checking = false;
    double m_progress = 0;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QObject> m_prompt;
    QPointer<QObject> m_progressDialog;
    std::optional<UpdateInfo> m_offer;
    QString m_work;                         // this attempt's working folder, until it ends
    std::function<void()> m_cancel;         // stops the running download
    static int s_checksStarted;
};

} // namespace velmora
