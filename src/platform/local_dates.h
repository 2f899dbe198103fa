#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace velmora {

// A day as the desktop writes it: the system locale's short date ("17/12/2026" in en_GB,
// "12/17/26" in en_US). Every date the program shows or prints goes through here.
QString localDateText(const QDate& date);

// The day as above, two spaces, then the time to the minute in the locale's short form
// ("17/12/2026  14:07").
QString localDateTimeText(const QDate& date, const QTime& time);

} // namespace velmora
