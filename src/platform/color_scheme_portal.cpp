#include "platform/color_scheme_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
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

QDBusMessage readMessage()
{
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    // No portal to start for this: where none runs, the bus says so at once.
    read.setAutoStartService(false);
    return read;
}

// Follows the setting on `bus`; the slot runs in the portal object's own thread.
void subscribe(QDBusConnection& bus, QObject* portal)
{
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), portal,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

} // namespace

ColorSchemePortal::ColorSchemePortal(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    qRegisterMetaType<QDBusVariant>();  // the signal's argument, delivered to the slot
    subscribe(m_bus, this);
    m_first = new QDBusPendingCallWatcher(m_bus.asyncCall(readMessage(), kFirstAnswerTimeoutMs), this);
    connect(m_first, &QDBusPendingCallWatcher::finished, this, &ColorSchemePortal::waitForFirstAnswer);
}

ColorSchemePortal::ColorSchemePortal() : m_bus(QString()) {}

ColorSchemePortal::~ColorSchemePortal() = default;

ColorSchemePortal* ColorSchemePortal::askAhead(std::function<QDBusConnection()> openBus, QObject* parent)
{
    auto* portal = new ColorSchemePortal();
    portal->setParent(parent);
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the Read, as on the caller's thread: no change between the two is missed.
    portal->m_ahead = QtConcurrent::run([portal, openBus = std::move(openBus)] {
        QDBusConnection bus = openBus();
        if (!bus.isConnected())
            return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
                                             QStringLiteral("no session bus"));
        subscribe(bus, portal);
        return bus.call(readMessage(), QDBus::Block, kFirstAnswerTimeoutMs);
    });
    // Taken when it comes, if nobody waited for it before.
    auto* answered = new QFutureWatcher<QDBusMessage>(portal);
    connect(answered, &QFutureWatcherBase::finished, portal, &ColorSchemePortal::waitForFirstAnswer);
    answered->setFuture(portal->m_ahead);
    return portal;
}

ColorSchemePortal& ColorSchemePortal::instance()
{
    static ColorSchemePortal* portal = askAhead([] { return QDBusConnection::sessionBus(); });
    return *portal;
}

void ColorSchemePortal::waitForFirstAnswer()
{
    if (m_ahead.isValid()) {
        takeFirstAnswer(std::exchange(m_ahead, QFuture<QDBusMessage>()).result());
        return;
    }
    if (!m_first)
        return;
    QDBusPendingCallWatcher* call = std::exchange(m_first, nullptr);
    call->deleteLater();  // it may be the one calling
    call->waitForFinished();
    takeFirstAnswer(call->reply());
}

void ColorSchemePortal::takeFirstAnswer(const QDBusMessage& reply)
{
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
