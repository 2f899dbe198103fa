#include "services/update_download.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

namespace velmora::update {

QNetworkRequest httpsRequest(const QUrl& url, const QList<QSslCertificate>& trusted)
{
    QNetworkRequest request(url);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!trusted.isEmpty())
        ssl.addCaCertificates(trusted);
    request.setSslConfiguration(ssl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return request;
}

std::function<void()> startDownload(QNetworkAccessManager& network, QObject* context, const QString& address,
                                    const QString& path, const DownloadLimits& limits,
                                    std::function<void(double)> progress, std::function<void(const DownloadEnd&)> done)
{
    struct State {
        QFile file;
        qint64 total = -1;
        qint64 received = 0;
        QString error;
        bool cancelled = false;
        QElapsedTimer clock;
        std::deque<std::pair<qint64, qint64>> marks;  // (ms since the start, bytes received then)
    };
    auto state = std::make_shared<State>();
    const auto fail = [state, done](const QString& why) {
        state->file.close();
        QFile::remove(state->file.fileName());
        done({false, state->cancelled, why});
    };

    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        fail(QStringLiteral("%1 is not an https address").arg(address));
        return {};
    }
    state->file.setFileName(path);
    if (!state->file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(QStringLiteral("%1: %2").arg(path, state->file.errorString()));
        return {};
    }

    QNetworkRequest request = httpsRequest(url, limits.trusted);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(limits.stallTimeoutMs);
    QNetworkReply* reply = network.get(request);

    // The average rate over the last window: a trickle fails as a stall does.
    state->clock.start();
    state->marks.emplace_back(0, 0);
    const int windowMs = limits.rateWindowMs;
    const qint64 minBytes = limits.minBytesPerSecond * windowMs / 1000;
    auto* rateTimer = new QTimer(reply);
    rateTimer->setInterval(std::max(50, windowMs / 60));
    QObject::connect(rateTimer, &QTimer::timeout, reply, [reply, state, windowMs, minBytes] {
        const qint64 now = state->clock.elapsed();
        state->marks.emplace_back(now, state->received);
        while (state->marks.size() > 1 && state->marks[1].first <= now - windowMs)
            state->marks.pop_front();
        const auto& [since, then] = state->marks.front();
        if (now - since >= windowMs && state->received - then < minBytes && state->error.isEmpty()) {
            state->error = QStringLiteral("less than %1 bytes arrived in %2 s").arg(minBytes).arg(windowMs / 1000.0);
            reply->abort();
        }
    });
    rateTimer->start();

    const qint64 limit = limits.maxPackageBytes;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [reply, state, limit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A content encoding makes the length that of the encoded bytes: the total is unknown then.
        state->total = length.isValid() && !reply->hasRawHeader("Content-Encoding") ? length.toLongLong() : -1;
        if (state->total > limit) {
            state->error = QStringLiteral("the package is larger than %1 bytes").arg(limit);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, context, [reply, state, limit, progress] {
        if (!state->error.isEmpty())
            return;
        const QByteArray piece = reply->readAll();
        if (state->received + piece.size() > limit) {
            state->error = QStringLiteral("the package is larger than %1 bytes").arg(limit);
            reply->abort();
            return;
        }
        if (state->file.write(piece) != piece.size()) {
            state->error = QStringLiteral("%1: %2").arg(state->file.fileName(), state->file.errorString());
            reply->abort();
            return;
        }
        state->received += piece.size();
        if (state->total > 0)
            progress(std::min(1.0, double(state->received) / double(state->total)));
    });
    const int stallMs = limits.stallTimeoutMs;
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, state, fail, done, stallMs] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (state->cancelled)
            return fail(QString());
        if (!state->error.isEmpty())
            return fail(state->error);
        if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
            return fail(QStringLiteral("nothing was received for %1 s").arg(stallMs / 1000.0));
        if (reply->error() != QNetworkReply::NoError)
            return fail(reply->errorString());
        if (status < 200 || status > 299)
            return fail(QStringLiteral("the server answered with status %1").arg(status));
        if (!state->file.flush())
            return fail(QStringLiteral("%1: %2").arg(state->file.fileName(), state->file.errorString()));
        state->file.close();
        done({true, false, {}});
    });
    return [reply, state] {
        state->cancelled = true;
        reply->abort();
    };
}

} // namespace velmora::update
