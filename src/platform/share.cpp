#include "platform/share.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

#include "platform/logging.h"
#include "platform/snack_host.h"

namespace velmora {

QUrl Share::mailtoUrl(const QString& subject, const QString& body)
{
    QString crlf = body;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray query = "subject=" + QUrl::toPercentEncoding(subject) + "&body=" + QUrl::toPercentEncoding(crlf);
    return QUrl(QStringLiteral("mailto:?") + QString::fromLatin1(query), QUrl::StrictMode);
}

namespace {
bool putOnClipboard(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    return true;
}
} // namespace

void Share::copyToClipboard(const QString& text)
{
    // A copy is otherwise invisible: say that it worked.
    if (putOnClipboard(text))
        SnackHost::instance().show(QStringLiteral("Copied to the clipboard."));
}

bool Share::sendByEmail(const QString& subject, const QString& body)
{
    const bool opened = QDesktopServices::openUrl(mailtoUrl(subject, body));
    if (!opened) {
        // A menu entry that does nothing would leave the user guessing: hand over the text anyway.
        qCDebug(lcVelmora).noquote() << "Share.sendByEmail failed: no mail handler for mailto";
        putOnClipboard(body);
        SnackHost::instance().show(QStringLiteral("No email program found \u2014 the text is on the clipboard."));
    }
    return opened;
}

} // namespace velmora
