#pragma once

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QObject;

namespace velmora::update {

// Every request of the updates: the test's authorities trusted as well, redirects only to https,
// never an answer from a cache.
QNetworkRequest httpsRequest(const QUrl& url, const QList<QSslCertificate>& trusted);

struct DownloadLimits {
    QList<QSslCertificate> trusted;  // added to the system's authorities
    int stallTimeoutMs = 30000;      // nothing received this long: failed
    int rateWindowMs = 60000;        // less than minBytesPerSecond on average over this window: failed
    qint64 minBytesPerSecond = 1024;
    qint64 maxPackageBytes = qint64(512) << 20;
};

struct DownloadEnd {
    bool ok = false;
    bool cancelled = false;
    QString error;  // why it failed, for the log
};

// Downloads an https address into a new file at `path`: `progress` with the fraction received
// while the size is known, `done` once at the end (a file that failed is removed). Gives the
// function that cancels it, valid until `done`.
std::function<void()> startDownload(QNetworkAccessManager& network, QObject* context, const QString& address,
                                    const QString& path, const DownloadLimits& limits,
                                    std::function<void(double)> progress, std::function<void(const DownloadEnd&)> done);

} // namespace velmora::update
