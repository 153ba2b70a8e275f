// A line-oriented text device on a paged paint device: lines top to bottom at the left edge, automatic
// sheet breaks, tabs, form feeds and wrapping of lines wider than the sheet.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringView>

class QPagedPaintDevice;

namespace vulo::ui {

class LinePrinter {
public:
    LinePrinter(QPagedPaintDevice& device, const QFont& font);

    bool begin();
    // Prints one line and moves to the next; a form feed inside starts a new sheet.
    void printLine(QStringView line);
    bool end();

    int sheetsStarted() const { return m_sheets; }

private:
    void printSegment(QStringView segment);
    void drawRun(const QString& run, qreal x);
    void finishLine(bool printedSomething);
    void startLineOnSheet();
    qreal nextTabStop(qreal x) const;

    QPagedPaintDevice& m_device;
    QFont m_font;
    QPainter m_painter;
    qreal m_lineHeight = 0;
    qreal m_gap = 0;
    qreal m_ascent = 0;
    qreal m_tabWidth = 0;
    qreal m_pageWidth = 0;
    qreal m_pageHeight = 0;
    qreal m_y = 0;
    bool m_sheetHasLines = false;
    bool m_newSheetPending = false;
    int m_sheets = 0;
};

} // namespace vulo::ui
