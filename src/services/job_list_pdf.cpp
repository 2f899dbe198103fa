#include "services/job_list_pdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>
#include <vector>

#include "core/number_text.h"
#include "platform/local_dates.h"
#include "core/history/history_text.h"

namespace velmora {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

struct Column {
    QString title;
    double share;  // of the table's width
    Qt::Alignment align;
};

const std::vector<Column>& columns()
{
    static const std::vector<Column> c = {
        {QStringLiteral("#"), 0.05, Qt::AlignRight},
        {QStringLiteral("Item"), 0.29, Qt::AlignLeft},
        {QStringLiteral("Dimensions"), 0.21, Qt::AlignLeft},
        {QStringLiteral("Pieces × length"), 0.16, Qt::AlignRight},
        {QStringLiteral("Weight"), 0.13, Qt::AlignRight},
        {QStringLiteral("Price"), 0.16, Qt::AlignRight},
    };
    return c;
}

QStringList lineCells(const HistoryEntry& line, std::size_t number, int decimals, WeightUnit unit, bool weightPerLength)
{
    QString amount = QString::number(line.pieces);
    if (line.result.lengthMm)
        amount += QStringLiteral(" × ") + qs(fixedText(*line.result.lengthMm / 1000, decimals)) + QStringLiteral(" m");
    else
        amount += QStringLiteral(" pc");
    const QString item = qs(history::titleLine(line)) + (line.section.empty() ? QString() : QStringLiteral("\n") + qs(line.section));
    QString weight = qs(fixedText(weightIn(line.result.totalKg, unit), decimals) + " " + std::string(weightUnitName(unit)));
    if (const auto perMetre = kgPerMetre(line.result); perMetre && (weightPerLength || !line.section.empty()))
        weight += QLatin1Char('\n') + qs(weightPerLengthText(*perMetre, decimals, unit));
    return {QString::number(number), item, qs(line.dimsSummary()), amount, weight,
            line.result.totalPrice > 0 ? qs(fixedText(line.result.totalPrice, decimals)) + QLatin1Char(' ') + qs(line.currency)
                                       : QString()};
}

} // namespace

QPageSize localPageSize()
{
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                               : QPageSize(QPageSize::A4);
}

QByteArray jobListPdf(const JobList& list, int decimals, const QPageSize& pageSize, const QDateTime& when,
                      const QString& appLine, WeightUnit unit, bool weightPerLength)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(pageSize);
    writer.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(qs(list.name));
    writer.setCreator(appLine);

    QPainter painter(&writer);
    const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
    const double pt = writer.resolution() / 72.0;
    QFont body = painter.font();
    body.setPointSizeF(9);
    QFont bold = body;
    bold.setBold(true);
    QFont title = body;
    title.setPointSizeF(16);
    title.setBold(true);
    const double pad = 3 * pt;
    const double footerHeight = 16 * pt;
    const double bottom = page.height() - footerHeight;

    const auto textHeight = [&](const QFont& font, const QString& text, double width) {
        painter.setFont(font);
        return painter.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    };
    const auto rowHeight = [&](const QFont& font, const QStringList& cells) {
        double h = 0;
        for (int i = 0; i < cells.size(); ++i)
            h = std::max(h, textHeight(font, cells[i], columns()[static_cast<std::size_t>(i)].share * page.width() - 2 * pad));
        return h + 2 * pad;
    };

    QStringList header;
    for (const Column& c : columns())
        header << c.title;
    std::vector<QStringList> rows;
    for (std::size_t i = 0; i < list.lines.size(); ++i)
        rows.push_back(lineCells(list.lines[i], i + 1, decimals, unit, weightPerLength));

    const JobTotals totals = jobTotals(list);
    std::vector<std::pair<QString, QString>> totalRows = {
        {QStringLiteral("Lines"), QString::number(totals.lines)},
        {QStringLiteral("Pieces"), QString::number(totals.pieces)},
        {QStringLiteral("Total weight"), qs(weightWithLargeUnit(totals.totalKg, decimals, unit, " "))},
    };
    for (const auto& [currency, price] : totals.priceByCurrency)
        totalRows.emplace_back(QStringLiteral("Total price"), qs(fixedText(price, decimals)) + QLatin1Char(' ') + qs(currency));
    for (const auto& [material, kg] : totals.kgByMaterial)
        totalRows.emplace_back(qs(material), qs(weightWithLargeUnit(kg, decimals, unit, " ")));

    const QString date = localDateText(when.date());
    const QString noteText = qs(list.note);
    const double titleBlock = textHeight(title, qs(list.name), page.width()) + textHeight(body, date, page.width()) + 4 * pt
                              + (noteText.isEmpty() ? 0 : textHeight(body, noteText, page.width()) + 4 * pt) + 8 * pt;
    const double headerHeight = rowHeight(bold, header);
    const auto totalHeight = [&](const QString& label, const QString& value) {
        return std::max(textHeight(bold, label, page.width() * 0.6), textHeight(body, value, page.width() * 0.4)) + 2 * pad;
    };
    double totalsHeight = 10 * pt;
    for (const auto& [label, value] : totalRows)
        totalsHeight += totalHeight(label, value);

    // Where each page starts: rows in order, the header repeated; the totals go where they fit.
    std::vector<std::size_t> pageStarts = {0};
    double y = titleBlock + headerHeight;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double h = rowHeight(body, rows[i]);
        if (y + h > bottom && i > pageStarts.back()) {
            pageStarts.push_back(i);
            y = headerHeight;
        }
        y += h;
    }
    const bool totalsOnNewPage = y + totalsHeight > bottom;
    const int pages = static_cast<int>(pageStarts.size()) + (totalsOnNewPage ? 1 : 0);

    const auto drawRow = [&](double top, const QFont& font, const QStringList& cells, bool shaded) {
        const double h = rowHeight(font, cells);
        if (shaded)
            painter.fillRect(QRectF(0, top, page.width(), h), QColor(0xEE, 0xF1, 0xF4));
        painter.setFont(font);
        painter.setPen(Qt::black);
        double x = 0;
        for (int i = 0; i < cells.size(); ++i) {
            const Column& c = columns()[static_cast<std::size_t>(i)];
            const double w = c.share * page.width();
            painter.drawText(QRectF(x + pad, top + pad, w - 2 * pad, h - 2 * pad), int(c.align) | Qt::TextWordWrap, cells[i]);
            x += w;
        }
        painter.setPen(QPen(QColor(0xB0, 0xB7, 0xBF), 0.5 * pt));
        painter.drawLine(QPointF(0, top + h), QPointF(page.width(), top + h));
        return h;
    };
    const auto drawFooter = [&](int number) {
        painter.setFont(body);
        painter.setPen(QColor(0x44, 0x4B, 0x53));
        const QRectF foot(0, page.height() - footerHeight + 4 * pt, page.width(), footerHeight - 4 * pt);
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, appLine);
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QString::number(number) + QStringLiteral(" / ") + QString::number(pages));
    };

    for (std::size_t p = 0; p < pageStarts.size(); ++p) {
        if (p > 0)
            writer.newPage();
        double top = 0;
        if (p == 0) {
            painter.setFont(title);
            painter.setPen(Qt::black);
            const double th = textHeight(title, qs(list.name), page.width());
            painter.setFont(title);
            painter.drawText(QRectF(0, 0, page.width(), th), Qt::TextWordWrap, qs(list.name));
            top = th + 4 * pt;
            painter.setFont(body);
            const double dh = textHeight(body, date, page.width());
            painter.drawText(QRectF(0, top, page.width(), dh), Qt::TextWordWrap, date);
            top += dh;
            if (!noteText.isEmpty()) {
                top += 4 * pt;
                const double nh = textHeight(body, noteText, page.width());
                painter.setFont(body);
                painter.drawText(QRectF(0, top, page.width(), nh), Qt::TextWordWrap, noteText);
                top += nh;
            }
            top += 8 * pt;
        }
        top += drawRow(top, bold, header, true);
        const std::size_t end = p + 1 < pageStarts.size() ? pageStarts[p + 1] : rows.size();
        for (std::size_t i = pageStarts[p]; i < end; ++i)
            top += drawRow(top, body, rows[i], false);
        if (p + 1 == pageStarts.size()) {
            if (totalsOnNewPage) {
                drawFooter(static_cast<int>(p) + 1);
                writer.newPage();
                top = 0;
            }
            top += 10 * pt;
            painter.setPen(Qt::black);
            for (const auto& [label, value] : totalRows) {
                const double h = totalHeight(label, value);
                painter.setFont(bold);
                painter.drawText(QRectF(0, top + pad, page.width() * 0.6, h), Qt::AlignLeft | Qt::TextWordWrap, label);
                painter.setFont(body);
                painter.drawText(QRectF(page.width() * 0.6, top + pad, page.width() * 0.4, h), Qt::AlignRight | Qt::TextWordWrap, value);
                top += h;
            }
            drawFooter(pages);
        } else {
            drawFooter(static_cast<int>(p) + 1);
        }
    }
    painter.end();
    return bytes;
}

} // namespace velmora
