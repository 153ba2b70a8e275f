// Scripted answers for the window's dialogs, and a record of every box it showed.
#pragma once

#include "ui/dialogs/user_dialogs.h"

#include <QPrinter>
#include <QStringList>

#include <functional>
#include <memory>

struct DialogScript {
    std::optional<QString> saveFileName; // nothing: the save dialog is cancelled
    bool overwriteAnswer = false;        // true: "&Ja"
    std::optional<QString> openFileName; // nothing: the open dialog is cancelled
    // The answer before a generated table that was never saved is given up.
    vulo::ui::DiscardAnswer discardAnswer = vulo::ui::DiscardAnswer::Cancel;
    bool printerAccepted = false;
    std::function<void()> whileAsking;        // done while the question about replacing is open
    std::function<void()> whenAskedToDiscard; // done while the question before giving up a table is open
    QString pdfOutput;                        // where an accepted print goes, as PDF
    QString printerQueue;                     // the print queue an accepted print goes to, instead of PDF

    // The answer to "Gehe zu Stelle"; nothing: the dialog is cancelled. The place it was asked from is kept.
    std::optional<vulo::ui::AskedPlace> place;
    std::optional<vulo::ui::AskedPlace> proposedPlace;
    std::optional<vulo::ui::TypedPlace> typedPlace; // typed instead of place, as it stands in the fields
    int refusedField = -1;                          // the field a refusal names

    bool stopWaiting = false;    // "Abbrechen" in the waiting box as soon as it stands
    bool realWaitingBox = false; // the toolkit's waiting box, for a test that presses its keys

    QStringList shown;   // "Titel: Text" of each box, in order
    QStringList waited;  // the text of each waiting box, in order
    int saveDialogs = 0; // how often the save dialog was opened
    QString proposedName;
    QString filter;
    QString openFilter;
};

class FakeDialogs final : public vulo::ui::UserDialogs {
public:
    explicit FakeDialogs(DialogScript& script)
        : m_script(script) {}

    std::optional<QString> chooseSaveFileName(QWidget*, const QString& proposedName,
                                              const QString& filter) override {
        ++m_script.saveDialogs;
        m_script.proposedName = proposedName;
        m_script.filter = filter;
        return m_script.saveFileName;
    }
    std::optional<QString> chooseOpenFileName(QWidget*, const QString& filter) override {
        m_script.openFilter = filter;
        return m_script.openFileName;
    }
    vulo::ui::DiscardAnswer askBeforeDiscarding(QWidget*, const QString& question) override {
        m_script.shown << QStringLiteral("Bestätigung: ") + question;
        if (m_script.whenAskedToDiscard) {
            m_script.whenAskedToDiscard();
        }
        return m_script.discardAnswer;
    }
    bool confirmOverwrite(QWidget*, const QString& question) override {
        m_script.shown << QStringLiteral("Bestätigung: ") + question;
        if (m_script.whileAsking) {
            m_script.whileAsking();
        }
        return m_script.overwriteAnswer;
    }
    void showInformation(QWidget*, const QString& text) override {
        m_script.shown << QStringLiteral("Information: ") + text;
    }
    void showError(QWidget*, const QString& text) override {
        m_script.shown << QStringLiteral("Fehler: ") + text;
    }
    bool choosePrinter(QWidget*, QPrinter& printer) override {
        if (m_script.printerAccepted && !m_script.printerQueue.isEmpty()) {
            printer.setPrinterName(m_script.printerQueue);
        } else if (m_script.printerAccepted) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_script.pdfOutput);
        }
        return m_script.printerAccepted;
    }
    // The place is typed as the script says and checked as the real dialog checks it; a refusal is shown
    // ("Gehe zu Stelle: …") and the user then gives up.
    std::optional<vulo::ui::AskedPlace> askPlace(QWidget*, const vulo::ui::AskedPlace& proposed,
                                                 const vulo::ui::PlaceCheck& check) override {
        m_script.proposedPlace = proposed;
        std::optional<vulo::ui::TypedPlace> typed = m_script.typedPlace;
        if (!typed && m_script.place) {
            typed = vulo::ui::TypedPlace{QString::number(m_script.place->page),
                                         QString::number(m_script.place->row),
                                         QString::number(m_script.place->column)};
        }
        if (!typed) {
            return std::nullopt;
        }
        if (const std::optional<vulo::ui::PlaceRefusal> refused = check(*typed)) {
            m_script.shown << QStringLiteral("Gehe zu Stelle: ") + refused->sentence;
            m_script.refusedField = refused->field;
            return std::nullopt;
        }
        return vulo::ui::AskedPlace{typed->page.trimmed().toInt(), typed->row.trimmed().toInt(),
                                    typed->column.trimmed().toInt()};
    }
    std::unique_ptr<vulo::ui::WaitingBox> showWaiting(QWidget* parent, const QString& text,
                                                      std::function<void()> stop) override {
        m_script.waited << text;
        if (m_script.realWaitingBox) {
            return vulo::ui::QtUserDialogs().showWaiting(parent, text, std::move(stop));
        }
        if (m_script.stopWaiting) {
            stop();
        }
        return std::make_unique<vulo::ui::WaitingBox>();
    }

private:
    DialogScript& m_script;
};
