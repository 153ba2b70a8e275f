// The line printer's layout rules; the device's own metrics decide line height and sheet size.
#include "ui/printing/line_printer.h"

#include <QPagedPaintDevice>

#include <algorithm>
#include <cmath>

namespace vulo::ui {

namespace {

constexpr QChar Tab = u'\t';
constexpr QChar FormFeed = u'\f';
constexpr QChar CarriageReturn = u'\r';

} // namespace

LinePrinter::LinePrinter(QPagedPaintDevice& device, const QFont& font)
    : m_device(device)
    , m_font(font) {}

bool LinePrinter::begin() {
    if (!m_painter.begin(&m_device)) {
        return false;
    }
    // Point sizes resolve at the device's own resolution once the painter works on it.
    m_painter.setFont(QFont(m_font, &m_device));
    const QFontMetricsF metrics(m_painter.font(), &m_device);
    m_lineHeight = metrics.height();
    m_gap = std::max<qreal>(metrics.leading(), metrics.height() / 10);
    m_ascent = metrics.ascent();
    m_tabWidth = 8 * metrics.averageCharWidth();
    const QRect paintArea = m_painter.viewport();
    m_pageWidth = paintArea.width();
    m_pageHeight = paintArea.height();
    m_y = 0;
    m_sheets = 1;
    return true;
}

qreal LinePrinter::nextTabStop(qreal x) const {
    return (std::floor(x / m_tabWidth) + 1) * m_tabWidth;
}

void LinePrinter::startLineOnSheet() {
    const bool doesNotFit = m_sheetHasLines && m_y + m_lineHeight > m_pageHeight;
    if (m_newSheetPending || doesNotFit) {
        // Sheets start only when a line needs one, so the job never ends with a blank sheet.
        m_device.newPage();
        ++m_sheets;
        m_y = 0;
        m_sheetHasLines = false;
        m_newSheetPending = false;
    }
}

void LinePrinter::drawRun(const QString& run, qreal x) {
    if (!run.isEmpty()) {
        m_painter.drawText(QPointF(x, m_y + m_ascent), run);
    }
}

void LinePrinter::finishLine(bool printedSomething) {
    m_y += m_lineHeight + (printedSomething ? m_gap : 0);
    m_sheetHasLines = true;
}

void LinePrinter::printLine(QStringView line) {
    // A form feed ends the text before it and sends the rest to a new sheet; the sheet itself starts
    // only when there is something for it, so a trailing form feed leaves no blank sheet.
    const QList<QStringView> segments = line.split(FormFeed);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            m_newSheetPending = true;
        }
        if (i == 0 || !segments.at(i).isEmpty()) {
            printSegment(segments.at(i));
        }
    }
}

void LinePrinter::printSegment(QStringView segment) {
    const QFontMetricsF metrics(m_painter.font(), &m_device);
    startLineOnSheet();
    QString run;
    qreal runStart = 0;
    qreal x = 0;
    bool printed = false;
    for (const QChar c : segment) {
        if (c == CarriageReturn) {
            continue;
        }
        if (c == Tab) {
            drawRun(run, runStart);
            run.clear();
            x = runStart = nextTabStop(x);
            continue;
        }
        const qreal advance = metrics.horizontalAdvance(c);
        if (x > 0 && x + advance > m_pageWidth) {
            // Wider than the sheet: continue on the next line, broken between characters.
            drawRun(run, runStart);
            run.clear();
            finishLine(printed);
            startLineOnSheet();
            x = runStart = 0;
        }
        run += c;
        x += advance;
        printed = true;
    }
    drawRun(run, runStart);
    finishLine(printed);
}

bool LinePrinter::end() {
    return m_painter.end();
}

} // namespace vulo::ui
