#include "platform/local_dates.h"

#include <QLocale>
#include <QRegularExpression>

namespace velmora {

QString localDateText(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString localDateTimeText(const QDate& date, const QTime& time)
{
    const QLocale locale = QLocale::system();
    // To the minute: some locales' short time has seconds ("HH:mm:ss" in C).
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    return localDateText(date) + QStringLiteral("  ") + locale.toString(time, format);
}

} // namespace velmora
