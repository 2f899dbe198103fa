#include "platform/command_line.h"

#include "platform/app_version.h"

namespace velmora::platform {

std::optional<EarlyAnswer> answerWithoutWindow(const QStringList& args,
                                               const std::function<QByteArray(const char*)>& env)
{
    const QStringList options = args.mid(1);
    if (options.contains(QStringLiteral("--version")))
        return EarlyAnswer{0, QStringLiteral("Velmora %1 (%2)\n").arg(versionName(), buildNumber()), {}};
    if (options.contains(QStringLiteral("--help")) || options.contains(QStringLiteral("-h"))) {
        return EarlyAnswer{0,
                           QStringLiteral("Usage: velmora [--version] [--help]\n"
                                          "Works out the weight and price of metal stock, in a window.\n\n"
                                          "  --version  print the version and exit\n"
                                          "  --help     print this help and exit\n\n"
                                          "Velmora needs a graphical desktop session (X11 or Wayland).\n"),
                           {}};
    }
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    const bool platformChosen = !env("QT_QPA_PLATFORM").isEmpty() || options.contains(QStringLiteral("-platform"));
    if (!platformChosen && env("DISPLAY").isEmpty() && env("WAYLAND_DISPLAY").isEmpty()) {
        return EarlyAnswer{1, {},
                           QStringLiteral("Velmora needs a graphical desktop session: no display was found "
                                          "(DISPLAY or WAYLAND_DISPLAY is not set).\n")};
    }
#endif
    return std::nullopt;
}

} // namespace velmora::platform
