#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QUrl>

class QAbstractSocket;
class QTcpServer;

namespace velmora::test {

struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};

// A self-signed certificate for 127.0.0.1 (subjectAltName IP:127.0.0.1 and DNS:localhost), made once
// per process by the openssl command line in a temporary folder. Fails the calling test and throws
// std::runtime_error when it cannot be made.
const TestCertificate& testCertificate();

// `config` with testCertificate() added to its CA certificates; the global default stays untouched.
QSslConfiguration trustingTestCertificate(QSslConfiguration config = QSslConfiguration::defaultConfiguration());

struct Response {
    int status = 200;
    // Sent as given, e.g. {"Content-Type", "application/json; charset=utf-8"}. A Content-Length or
    // Connection given here replaces the one the server would add.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool contentLength = true; // false: no Content-Length, the body ends when the connection closes
    bool neverAnswer = false;  // read the request, then send nothing and keep the connection open
    qsizetype stallAfter = -1; // >= 0: send the headers and this many body bytes, then nothing more
    int chunkSize = 0;         // > 0: send the body in pieces of this size, one per chunkInterval
    int chunkInterval = 2;     // milliseconds; QNetworkReply reports progress at most every 100 ms
};

// An HTTPS server on 127.0.0.1 in the calling thread's event loop. Every connection carries one
// request; the answer says "Connection: close" and the server closes once the body is out.
// No Q_OBJECT, so targets built without moc can use it.
class HttpsServer : public QObject {
public:
    explicit HttpsServer(QObject* parent = nullptr);
    ~HttpsServer() override;

    quint16 port() const;
    QString baseUrl() const;                  // "https://127.0.0.1:<port>"
    QUrl url(const QString& target) const;    // baseUrl() + target, e.g. "/version.json?t=1"
    void route(const QString& path, Response response); // path without the query; unknown paths get 404
    QStringList requests() const;             // request targets in arrival order, with their query
    QList<QByteArray> requestHeaders(int i) const; // raw header lines of request i, without the request line
    int openConnections() const;              // connections neither side has begun to close

protected:
    HttpsServer(bool tls, QObject* parent);

private:
    struct Exchange;
    void accept(qintptr descriptor);
    void readRequest(Exchange* exchange);
    void answer(Exchange* exchange, const Response& response);

    bool m_tls;
    QTcpServer* m_listener = nullptr;
    QHash<QString, Response> m_routes;
    QStringList m_requests;
    QList<QList<QByteArray>> m_requestHeaders;
};

// The same over plain HTTP, e.g. as the target of a redirect that must be refused.
class HttpServer : public HttpsServer {
public:
    explicit HttpServer(QObject* parent = nullptr);
    // baseUrl() and url() give "http://127.0.0.1:<port>".
};

} // namespace velmora::test
