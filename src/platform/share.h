#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace velmora {

// The platform's share facility on Linux: the share button opens a small menu whose entries
// copy the text to the clipboard or hand it to the desktop's mail program.
class Share : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "mailto:?subject=…&body=…", both percent-encoded; line breaks in the body as CRLF.
    static QUrl mailtoUrl(const QString& subject, const QString& body);

    Q_INVOKABLE static void copyToClipboard(const QString& text);
    // False when the desktop has no mail handler; the text then goes to the clipboard, with a message.
    Q_INVOKABLE static bool sendByEmail(const QString& subject, const QString& body);
};

} // namespace velmora
