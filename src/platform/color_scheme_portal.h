#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFuture>
#include <QObject>
#include <functional>

namespace velmora::platform {

// The desktop's light/dark preference as the XDG Settings portal tells it (GNOME, KDE and others
// with xdg-desktop-portal): org.freedesktop.appearance color-scheme, read once and followed live
// through SettingChanged. Where no portal answers the scheme stays unknown and the caller falls
// back to the palette.
class ColorSchemePortal : public QObject {
    Q_OBJECT

public:
    enum class Scheme { unknown, noPreference, dark, light };

    // Asks at once, without waiting for the answer.
    explicit ColorSchemePortal(const QDBusConnection& bus, QObject* parent = nullptr);
    ~ColorSchemePortal() override;

    // Opens the bus and asks on a worker thread, so that neither holds up the caller: connecting
    // (on a machine without a session bus, the attempt to start one) takes milliseconds.
    static ColorSchemePortal* askAhead(std::function<QDBusConnection()> openBus, QObject* parent = nullptr);

    // On the user's session bus, asked ahead as early as the program starts.
    static ColorSchemePortal& instance();

    Scheme scheme() const { return m_scheme; }
    // Waits for the first answer, at most the call's short timeout: the first frame is drawn in the
    // right theme.
    void waitForFirstAnswer();

signals:
    void schemeChanged();

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    ColorSchemePortal();
    void takeFirstAnswer(const QDBusMessage& reply);
    void take(const QVariant& value);

    QDBusConnection m_bus;
    QDBusPendingCallWatcher* m_first = nullptr;  // the first Read, until answered
    QFuture<QDBusMessage> m_ahead;               // or the first Read asked on a worker
    Scheme m_scheme = Scheme::unknown;
};

} // namespace velmora::platform
