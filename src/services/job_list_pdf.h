#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPageSize>
#include <QString>
#include <optional>

#include <vector>

#include "core/job_cutting.h"
#include "core/job_list.h"
#include "services/settings_store.h"

namespace velmora {

// How the sheet is printed: the user's settings at the moment of the export.
struct PdfSheet {
    int decimals = 3;                      // weights and lengths, as on screen
    WeightUnit unit = WeightUnit::kg;      // weights, and prices per weight
    bool weightPerLength = false;          // each line's weight per metre (or foot) under its weight
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QDateTime when;                        // the date printed at the head
    QString appLine;                       // "Velmora 1.0.0", at the foot of each page
    CompanyDetails company;                // the head of the first page; any part may be empty
    std::optional<double> vatRate;         // percent; none: no VAT line at all
    std::vector<JobCutPlan> cutting;       // the job's cutting plan per group; empty: no cutting sheet
};

// The job list as a quote, drawn with the program's own painter. The first page carries the
// company, the date, customer and reference, the job's name and note. Then a table of the lines
// (#, item, dimensions, pieces × length, weight per piece, total weight, price per weight, line
// price) whose header row repeats on every page and whose rows never split across pages; long
// texts wrap, and elide where they would run on. Last, the totals: weight and price per material,
// the total weight, and per currency the subtotal, the VAT and the total. Money has the currency's
// minor unit and thousands separators; a line's price is rounded to it before it is added, so the
// printed figures add up. With a cutting plan, a cutting sheet follows from a new page: per group
// what to buy, the waste and the lines left out, then each bar pattern drawn to scale with its count
// and its cuts in words; a pattern never splits across pages. Each page's foot names the program and
// "Job — page 2 of 9". Text stays text (selectable).
QByteArray jobListPdf(const JobList& list, const PdfSheet& sheet);

// A4, or Letter where the locale measures in US units.
QPageSize localPageSize();

} // namespace velmora
