// Reading a printout back: pdftotext's text of a PDF, and its pages as the lines that carry text.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The text pdftotext finds in `pdfPath`, laid out as on the sheet; every page ends with a form feed.
inline QString pdfText(const QString& pdfPath, const QStringList& extraArguments = {}) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), extraArguments + QStringList{"-layout", pdfPath, "-"});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return QStringLiteral("<pdftotext failed>");
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Each page of a pdftotext result as its non-empty lines, trimmed.
inline QList<QStringList> pdfPages(const QString& text) {
    QList<QStringList> pages;
    QStringList pageTexts = text.split(QLatin1Char('\f'));
    pageTexts.removeLast(); // what follows the last page's form feed
    for (const QString& page : pageTexts) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty()) {
                lines << line.trimmed();
            }
        }
        pages << lines;
    }
    return pages;
}

// All non-empty lines of a PDF held in memory, pages one after the other.
inline QStringList pdfLines(const QByteArray& pdf) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("printout.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return {QStringLiteral("<could not write the PDF>")};
    }
    file.close();
    QStringList lines;
    for (const QStringList& page : pdfPages(pdfText(file.fileName()))) {
        lines += page;
    }
    return lines;
}
