#include "support/https_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace velmora::test {

namespace {

[[noreturn]] void fail(const QString& why)
{
    ADD_FAILURE() << why.toStdString();
    throw std::runtime_error(why.toStdString());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

TestCertificate makeCertificate()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-cert-XXXXXX"));
    if (!dir.isValid())
        fail(QStringLiteral("no temporary folder for the test certificate: %1").arg(dir.errorString()));
    // Our own configuration, so neither the system's openssl.cnf nor OPENSSL_CONF changes the result.
    // CA:TRUE and keyCertSign let OpenSSL take the certificate as its own trust anchor.
    const QString config = dir.filePath(QStringLiteral("req.cnf"));
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write %1: %2").arg(config, file.errorString()));
        file.write("[req]\n"
                   "prompt = no\n"
                   "distinguished_name = dn\n"
                   "x509_extensions = ext\n"
                   "[dn]\n"
                   "CN = 127.0.0.1\n"
                   "O = Velmora tests\n"
                   "[ext]\n"
                   "basicConstraints = critical, CA:TRUE\n"
                   "keyUsage = critical, digitalSignature, keyEncipherment, keyCertSign\n"
                   "extendedKeyUsage = serverAuth\n"
                   "subjectKeyIdentifier = hash\n"
                   "subjectAltName = IP:127.0.0.1, DNS:localhost\n");
    }
    const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // An EC key: made in milliseconds, where RSA takes much longer under the sanitizers.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-config"), config,
                   QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-keyout"), keyPath,
                   QStringLiteral("-out"), certPath});
    const bool finished = openssl.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(openssl.readAll());
    if (!finished || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        fail(QStringLiteral("openssl could not make the test certificate (%1, exit code %2): %3")
                 .arg(openssl.errorString())
                 .arg(openssl.exitCode())
                 .arg(output));

    TestCertificate made{QSslCertificate(readAll(certPath), QSsl::Pem),
                         QSslKey(readAll(keyPath), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey)};
    if (made.certificate.isNull() || made.key.isNull())
        fail(QStringLiteral("Qt cannot read the certificate or key that openssl made"));
    return made;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 410: return "Gone";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Calls back for each accepted descriptor, so the server picks the socket type and owns it at once
// (no pending-connection queue to drain or leak).
class Listener final : public QTcpServer {
public:
    Listener(std::function<void(qintptr)> onIncoming, QObject* parent)
        : QTcpServer(parent), m_onIncoming(std::move(onIncoming))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override { m_onIncoming(descriptor); }

private:
    std::function<void(qintptr)> m_onIncoming;
};

constexpr qsizetype maxRequestHead = 64 * 1024;

} // namespace

// One connection's state; a child of its socket, so both go together.
struct HttpsServer::Exchange : QObject {
    explicit Exchange(QAbstractSocket* s) : QObject(s), socket(s) {}

    QAbstractSocket* socket;
    QByteArray received;
    bool answered = false;
    QByteArray body;
    qsizetype sent = 0;
    qsizetype end = 0; // body bytes to send in all
    bool closeAtEnd = true;
};

const TestCertificate& testCertificate()
{
    // A throw leaves the static unset, so a later call tries again.
    static const TestCertificate certificate = makeCertificate();
    return certificate;
}

QSslConfiguration trustingTestCertificate(QSslConfiguration config)
{
    config.addCaCertificate(testCertificate().certificate);
    return config;
}

HttpsServer::HttpsServer(QObject* parent) : HttpsServer(true, parent) {}

HttpsServer::HttpsServer(bool tls, QObject* parent) : QObject(parent), m_tls(tls)
{
    if (m_tls)
        testCertificate(); // fail here rather than in a handshake
    m_listener = new Listener([this](qintptr descriptor) { accept(descriptor); }, this);
    if (!m_listener->listen(QHostAddress::LocalHost, 0))
        fail(QStringLiteral("the test server cannot listen: %1").arg(m_listener->errorString()));
}

HttpsServer::~HttpsServer()
{
    m_listener->close();
    // Sockets go now, while the members their handlers use still exist; without their signals,
    // a socket's destructor calls back into nothing.
    const auto sockets = findChildren<QAbstractSocket*>(Qt::FindDirectChildrenOnly);
    for (QAbstractSocket* socket : sockets) {
        socket->disconnect();
        delete socket;
    }
}

quint16 HttpsServer::port() const
{
    return m_listener->serverPort();
}

QString HttpsServer::baseUrl() const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:"))
           + QString::number(port());
}

QUrl HttpsServer::url(const QString& target) const
{
    return QUrl(baseUrl() + target);
}

void HttpsServer::route(const QString& path, Response response)
{
    m_routes.insert(path, std::move(response));
}

QStringList HttpsServer::requests() const
{
    return m_requests;
}

QList<QByteArray> HttpsServer::requestHeaders(int i) const
{
    return m_requestHeaders.value(i);
}

int HttpsServer::openConnections() const
{
    const auto sockets = findChildren<QAbstractSocket*>(Qt::FindDirectChildrenOnly);
    return int(std::count_if(sockets.begin(), sockets.end(), [](const QAbstractSocket* socket) {
        return socket->state() == QAbstractSocket::ConnectedState;
    }));
}

void HttpsServer::accept(qintptr descriptor)
{
    QAbstractSocket* socket = m_tls ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto* exchange = new Exchange(socket);
    connect(socket, &QIODevice::readyRead, exchange, [this, exchange] { readRequest(exchange); });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // A failed handshake or a client that went away: nothing more to say on this connection.
    connect(socket, &QAbstractSocket::errorOccurred, socket, &QObject::deleteLater);
    if (m_tls) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(testCertificate().certificate);
        config.setPrivateKey(testCertificate().key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        // HTTP/1.1 only: a client that offers h2 must not get it.
        config.setAllowedNextProtocols({QByteArray(QSslConfiguration::NextProtocolHttp1_1)});
        ssl->setSslConfiguration(config);
        ssl->startServerEncryption();
    }
}

void HttpsServer::readRequest(Exchange* exchange)
{
    const QByteArray data = exchange->socket->readAll();
    if (exchange->answered)
        return; // a request body or anything after the request: ignored
    exchange->received += data;
    const qsizetype headEnd = exchange->received.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (exchange->received.size() > maxRequestHead) {
            m_requests.append(QString());
            m_requestHeaders.append(QList<QByteArray>());
            Response tooLarge;
            tooLarge.status = 431;
            answer(exchange, tooLarge);
        }
        return;
    }
    QList<QByteArray> lines = exchange->received.left(headEnd).split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    const QString target = QString::fromUtf8(requestLine.value(1));
    m_requests.append(target);
    m_requestHeaders.append(lines);

    const QString path = target.left(target.indexOf(QLatin1Char('?')));
    const auto route = m_routes.constFind(path);
    if (route != m_routes.cend()) {
        answer(exchange, *route);
        return;
    }
    Response notFound;
    notFound.status = 404;
    notFound.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    notFound.body = "not found\n";
    answer(exchange, notFound);
}

void HttpsServer::answer(Exchange* exchange, const Response& response)
{
    exchange->answered = true;
    if (response.neverAnswer)
        return;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                      + "\r\n";
    bool hasLength = false;
    bool hasConnection = false;
    for (const auto& [name, value] : response.headers) {
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
        hasConnection = hasConnection || name.compare("Connection", Qt::CaseInsensitive) == 0;
        head += name + ": " + value + "\r\n";
    }
    if (response.contentLength && !hasLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    if (!hasConnection)
        head += "Connection: close\r\n";
    head += "\r\n";

    QAbstractSocket* socket = exchange->socket;
    socket->write(head);
    exchange->body = response.body;
    exchange->closeAtEnd = response.stallAfter < 0;
    exchange->end = exchange->closeAtEnd ? response.body.size()
                                         : std::min(response.stallAfter, response.body.size());

    if (response.chunkSize <= 0) {
        socket->write(exchange->body.left(exchange->end));
        if (exchange->closeAtEnd)
            socket->disconnectFromHost(); // after the buffered data is written
        return;
    }
    const qsizetype chunk = response.chunkSize;
    auto* timer = new QTimer(exchange);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::max(0, response.chunkInterval));
    connect(timer, &QTimer::timeout, exchange, [exchange, timer, chunk] {
        QAbstractSocket* s = exchange->socket;
        if (s->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // Wait while the last piece is still queued, so each piece reaches the client on its own.
        if (s->bytesToWrite() > chunk)
            return;
        const qsizetype n = std::min(chunk, exchange->end - exchange->sent);
        s->write(exchange->body.mid(exchange->sent, n));
        exchange->sent += n;
        if (exchange->sent >= exchange->end) {
            timer->stop();
            if (exchange->closeAtEnd)
                s->disconnectFromHost();
        }
    });
    timer->start();
}

HttpServer::HttpServer(QObject* parent) : HttpsServer(false, parent) {}

} // namespace velmora::test
