#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "platform/color_scheme_portal.h"
#include "platform/preferences.h"
#include "services/settings_store.h"
#include "velmora_app_state.h"

using namespace velmora;
using platform::ColorSchemePortal;

namespace {

// A private session bus of the test's own, and on it, when asked, a fake settings portal.
class PortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No window here: theme changes apply at once, with the default palette behind "system".
        VelmoraAppState::instance().setProperty("animateChanges", false);
        QGuiApplication::setPalette(QPalette());
        daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("client")));
        ASSERT_TRUE(bus->isConnected());
    }
    void TearDown() override
    {
        VelmoraAppState::instance().usePortal(nullptr);
        bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        portal.closeWriteChannel();
        portal.waitForFinished(2000);
        daemon.kill();
        daemon.waitForFinished(2000);
    }
    void startPortal(int scheme)
    {
        portal.start(QStringLiteral(VELMORA_FAKE_PORTAL), {address, QString::number(scheme)});
        ASSERT_TRUE(portal.waitForReadyRead(5000));
        ASSERT_EQ(portal.readLine().trimmed(), "ready");
    }
    void setScheme(int scheme) { portal.write(QByteArray::number(scheme) + '\n'); }

    QProcess daemon;
    QProcess portal;
    QString address;
    std::unique_ptr<QDBusConnection> bus;
};

} // namespace

// Asked on the caller's thread, or ahead on a worker that also opens the bus (as at start-up):
// the same first answer, and the same changes followed afterwards.
std::unique_ptr<ColorSchemePortal> ask(bool ahead, const QString& address, const QDBusConnection& bus)
{
    if (!ahead)
        return std::make_unique<ColorSchemePortal>(bus);
    return std::unique_ptr<ColorSchemePortal>(ColorSchemePortal::askAhead(
        [address] { return QDBusConnection::connectToBus(address, QStringLiteral("ahead")); }));
}

TEST_F(PortalTest, ReadsTheSchemeAndFollowsItsChanges)
{
    startPortal(1);
    using Scheme = ColorSchemePortal::Scheme;
    // Each case starts from the scheme the one before left: dark, then no preference.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "asked ahead" : "asked at once");
        const auto reader = ask(ahead, address, *bus);
        reader->waitForFirstAnswer();
        EXPECT_EQ(reader->scheme(), ahead ? Scheme::noPreference : Scheme::dark);

        QSignalSpy changed(reader.get(), &ColorSchemePortal::schemeChanged);
        setScheme(2);
        ASSERT_TRUE(changed.wait(3000));
        EXPECT_EQ(reader->scheme(), Scheme::light);
        setScheme(ahead ? 1 : 0);
        ASSERT_TRUE(changed.wait(3000));
        EXPECT_EQ(reader->scheme(), ahead ? Scheme::dark : Scheme::noPreference);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("ahead"));
}

TEST_F(PortalTest, WithoutAPortalTheSchemeIsUnknownAtOnce)
{
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "asked ahead" : "asked at once");
        QElapsedTimer clock;
        clock.start();
        const auto reader = ask(ahead, address, *bus);
        reader->waitForFirstAnswer();
        EXPECT_EQ(reader->scheme(), ColorSchemePortal::Scheme::unknown);
        EXPECT_LT(clock.elapsed(), 1000) << "no waiting for a portal that is not there";
    }
    // No bus at all: nothing to ask, nothing to wait for.
    const std::unique_ptr<ColorSchemePortal> reader(ColorSchemePortal::askAhead(
        [] { return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), QStringLiteral("none")); }));
    reader->waitForFirstAnswer();
    EXPECT_EQ(reader->scheme(), ColorSchemePortal::Scheme::unknown);
    QDBusConnection::disconnectFromBus(QStringLiteral("ahead"));
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

TEST_F(PortalTest, TheSystemThemeFollowsThePortal)
{
    startPortal(2);
    SettingsStore::instance().load(nullptr);  // "system"
    ColorSchemePortal reader(*bus);
    VelmoraAppState& app = VelmoraAppState::instance();
    app.usePortal(&reader);
    EXPECT_FALSE(app.dark());

    QSignalSpy themed(&app, &VelmoraAppState::themeChanged);
    setScheme(1);
    ASSERT_TRUE(themed.wait(3000));
    EXPECT_TRUE(app.dark());

    SettingsStore::instance().setThemeMode(ThemeSetting::light);
    ASSERT_TRUE(themed.count() > 1 || themed.wait(3000));
    EXPECT_FALSE(app.dark());
    QSignalSpy schemed(&reader, &ColorSchemePortal::schemeChanged);
    setScheme(2);
    setScheme(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return schemed.count() == 2; }, 3000));
    EXPECT_FALSE(app.dark()) << "a chosen theme does not follow the desktop";
}
