#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velmora::test {

// Collects the program's log lines (category "velmora") while it lives.
class LogCapture {
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return s_lines; }
    void clear() { s_lines.clear(); }
    // The first line that starts with `prefix`, or an empty text.
    QString lineStartingWith(const QString& prefix) const
    {
        for (const QString& line : s_lines) {
            if (line.startsWith(prefix))
                return line;
        }
        return {};
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && QLatin1String(context.category) == QLatin1String("velmora"))
            s_lines << message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace velmora::test
