#include <gtest/gtest.h>

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/command_line.h"

using namespace velmora::platform;

namespace {

std::optional<EarlyAnswer> answer(QStringList options, QMap<QByteArray, QByteArray> env)
{
    options.prepend(QStringLiteral("velmora"));
    return answerWithoutWindow(options, [&](const char* name) { return env.value(name); });
}

} // namespace

TEST(CommandLine, VersionAndHelpNeedNoDisplayAndAMissingDisplayIsSaidInWords)
{
    const QMap<QByteArray, QByteArray> none;
    const QString version = QStringLiteral("Velmora " VELMORA_TEST_VERSION_NAME " (" VELMORA_TEST_BUILD_NUMBER ")\n");
    const QString noDisplay = QStringLiteral("Velmora needs a graphical desktop session: no display was found "
                                             "(DISPLAY or WAYLAND_DISPLAY is not set).\n");
    struct Case {
        const char* what;
        QStringList options;
        QMap<QByteArray, QByteArray> env;
        std::optional<int> exitCode;  // nothing: the window opens
        QString out;
        QString err;
    };
    const Case cases[] = {
        {"--version without a display", {"--version"}, none, 0, version, {}},
        {"--help", {"--help"}, {{"DISPLAY", ":0"}}, 0, {}, {}},
        {"no display", {}, none, 1, {}, noDisplay},
        {"X11", {}, {{"DISPLAY", ":0"}}, std::nullopt, {}, {}},
        {"Wayland", {}, {{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt, {}, {}},
        {"a platform chosen", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, std::nullopt, {}, {}},
        {"-platform", {"-platform", "offscreen"}, none, std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto a = answer(c.options, c.env);
        ASSERT_EQ(a.has_value(), c.exitCode.has_value());
        if (!a)
            continue;
        EXPECT_EQ(a->exitCode, *c.exitCode);
        if (!c.out.isEmpty()) {
            EXPECT_EQ(a->out, c.out);
        }
        EXPECT_EQ(a->err, c.err);
    }
    const auto help = answer({QStringLiteral("--help")}, none);
    EXPECT_TRUE(help->out.startsWith(QStringLiteral("Usage: velmora [--version] [--help]")));
}

// The real program, started as over ssh: no display, no platform.
TEST(CommandLine, TheProgramWithoutADisplayExitsWithOneAndSaysWhy)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    const auto run = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELMORA_EXECUTABLE), args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return std::tuple{p.exitStatus(), p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                          QString::fromLocal8Bit(p.readAllStandardError())};
    };
    const auto [status, code, out, err] = run({});
    EXPECT_EQ(status, QProcess::NormalExit) << "no abort";
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Velmora needs a graphical desktop session"))) << err.toStdString();
    const auto [vStatus, vCode, vOut, vErr] = run({QStringLiteral("--version")});
    EXPECT_EQ(vCode, 0);
    EXPECT_EQ(vOut, QStringLiteral("Velmora " VELMORA_TEST_VERSION_NAME " (" VELMORA_TEST_BUILD_NUMBER ")\n"));
}
