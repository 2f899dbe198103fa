// A stand-in for xdg-desktop-portal's Settings interface on a private bus, for tests:
//   velmora_fake_portal <bus address> <color-scheme>
// Prints "ready" once it owns the portal's name; each line read later ("0", "1" or "2") becomes the
// new color-scheme and is announced with SettingChanged.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

class Settings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;

public slots:
    // As the real portal does, the value comes wrapped in one variant more than in the signal.
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message)
    {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
            QDBusConnection::connectToBus(QString(), QStringLiteral("fake"))
                .send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                               QStringLiteral("Requested setting not found")));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    qRegisterMetaType<QDBusVariant>();  // for the signal relay
    QDBusConnection bus = QDBusConnection::connectToBus(args[1], QStringLiteral("fake"));
    Settings settings;
    settings.scheme = args[2].toUInt();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[32] = {};
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (const QByteArray& value : QByteArray(line, n).split('\n')) {
            if (value.trimmed().isEmpty())
                continue;
            settings.scheme = value.trimmed().toUInt();
            emit settings.SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                         QStringLiteral("color-scheme"), QDBusVariant(settings.scheme));
        }
    });
    return app.exec();
}

#include "fake_portal.moc"
