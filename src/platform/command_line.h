#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmora::platform {

// What the program answers without opening a window: its version, its help, or why it cannot start.
struct EarlyAnswer {
    int exitCode = 0;
    QString out;  // for standard output
    QString err;  // for standard error
};

// "--version" and "--help" are answered at once. Without a display (neither DISPLAY nor
// WAYLAND_DISPLAY set, and no platform chosen) the toolkit would abort: this says why and exits
// with 1 instead. Nothing: open the window. `env` reads an environment variable.
std::optional<EarlyAnswer> answerWithoutWindow(const QStringList& args,
                                               const std::function<QByteArray(const char*)>& env);

} // namespace velmora::platform
