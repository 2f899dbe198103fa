#include "platform/color_scheme_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <utility>

#include "platform/logging.h"

namespace velmora::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// A portal answers in a few milliseconds; one that is slower is not waited for at start-up.
constexpr int kFirstAnswerTimeoutMs = 200;

// Read() wraps the value in one more variant than SettingChanged does; take off every layer.
QVariant unwrapped(QVariant value)
{
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.userType() == qMetaTypeId<QDBusArgument>())
            value = qdbus_cast<QDBusVariant>(value.value<QDBusArgument>()).variant();
        else
            break;
    }
    return value;
}

} // namespace

ColorSchemePortal::ColorSchemePortal(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    qRegisterMetaType<QDBusVariant>();  // the signal's argument, delivered to the slot
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    // No portal to start for this: where none runs, the bus says so at once.
    read.setAutoStartService(false);
    m_first = new QDBusPendingCallWatcher(m_bus.asyncCall(read, kFirstAnswerTimeoutMs), this);
    connect(m_first, &QDBusPendingCallWatcher::finished, this, &ColorSchemePortal::waitForFirstAnswer);
}

ColorSchemePortal::~ColorSchemePortal() = default;

ColorSchemePortal& ColorSchemePortal::instance()
{
    static ColorSchemePortal* portal = new ColorSchemePortal(QDBusConnection::sessionBus());
    return *portal;
}

void ColorSchemePortal::waitForFirstAnswer()
{
    if (!m_first)
        return;
    QDBusPendingCallWatcher* call = std::exchange(m_first, nullptr);
    call->deleteLater();  // it may be the one calling
    call->waitForFinished();
    const QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        take(reply.arguments().constFirst());
    } else {
        qCDebug(lcVelmora).noquote() << "No desktop colour scheme from the settings portal:" << reply.errorMessage();
    }
}

void ColorSchemePortal::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == kGroup && key == kKey)
        take(value.variant());
}

void ColorSchemePortal::take(const QVariant& value)
{
    const QVariant v = unwrapped(value);
    bool ok = false;
    const uint n = v.toUInt(&ok);
    Scheme next = Scheme::unknown;
    if (ok && n == 1)
        next = Scheme::dark;
    else if (ok && n == 2)
        next = Scheme::light;
    else if (ok && n == 0)
        next = Scheme::noPreference;
    if (next == m_scheme)
        return;
    m_scheme = next;
    emit schemeChanged();
}

} // namespace velmora::platform
