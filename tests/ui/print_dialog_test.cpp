// The real print dialog of the window: printer, settings and copies, but no choice of pages.
#include "ui/dialogs/user_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace vulo::ui;

namespace {

// What the open dialog offers once its settings are expanded, as a user sees it.
struct Offered {
    QStringList choices; // captions of visible buttons and labels
    bool copies = false;
};

// Clicking a button marked ">>" unfolds the collapsed settings, and only then are captions
// gathered, so the visibility tests see the expanded dialog. Captions lose their "&" shortcut
// marks, so "&Pages" is collected as "Pages" and can match a plain string.
Offered expandAndLook(QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text().contains(QLatin1String(">>"))) {
            button->click();
        }
    }
    Offered offered;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
            offered.choices << button->text().remove(QLatin1Char('&'));
        }
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->isVisible()) {
            offered.choices << label->text().remove(QLatin1Char('&'));
        }
    }
    for (QSpinBox* box : dialog.findChildren<QSpinBox*>()) {
        // One visible and enabled spin box is enough; it is the sign that the settings really were
        // unfolded.
        offered.copies = offered.copies || (box->isVisible() && box->isEnabled());
    }
    return offered;
}

} // namespace

class PrintDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offersNoChoiceOfPages_data();
    void offersNoChoiceOfPages();
};

void PrintDialogTest::offersNoChoiceOfPages_data() {
    QTest::addColumn<QString>("choice");
    for (const char* choice :
         {"Print all", "Pages from", "Pages", "Current Page", "Selection", "Page Set:"}) {
        QTest::newRow(choice) << QString::fromLatin1(choice);
    }
}

void PrintDialogTest::offersNoChoiceOfPages() {
    QFETCH(QString, choice);
    Offered offered;
    // choosePrinter does not return while its dialog is open, so the inspection is queued
    // beforehand and runs from the dialog's own event loop. The final reject() closes the dialog,
    // which is why choosePrinter is expected to return false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        offered = expandAndLook(*dialog);
        dialog->reject();
    });
    QPrinter printer(QPrinter::HighResolution);
    QtUserDialogs dialogs;
    QVERIFY(!dialogs.choosePrinter(nullptr, printer));
    // Without this check a dialog that stayed folded would pass, since a missing caption is what
    // the next line wants.
    QVERIFY2(offered.copies, "the dialog's settings were not shown, so nothing was checked");
    // The list is searched for whole captions, so "Pages" does not match "Pages from"; each needs
    // its own row.
    QVERIFY2(!offered.choices.contains(choice), qPrintable(offered.choices.join(QLatin1String(", "))));
    QCOMPARE(printer.printRange(), QPrinter::AllPages);
}

QTEST_MAIN(PrintDialogTest)
#include "print_dialog_test.moc"
