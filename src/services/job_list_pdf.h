#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPageSize>
#include <QString>

#include "core/job_list.h"

namespace velmora {

// The job list as a printable sheet, drawn with the program's own painter: the name, date and note,
// a table of the lines whose header row repeats on every page, the totals, "1 / 3" page numbers
// and the program's name and version at the foot of each page. Text stays text (selectable).
// Weights are in `unit`; a line's weight per metre (or foot) shows below its weight with
// `weightPerLength`, or when the line has a standard size.
QByteArray jobListPdf(const JobList& list, int decimals, const QPageSize& pageSize, const QDateTime& when,
                      const QString& appLine, WeightUnit unit = WeightUnit::kg, bool weightPerLength = false);

// A4, or Letter where the locale measures in US units.
QPageSize localPageSize();

} // namespace velmora
