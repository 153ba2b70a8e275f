// The toolkit's save dialog, print dialog and message boxes with the window's German texts.
#include "ui/dialogs/user_dialogs.h"

#include "ui/speech/accessibility.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <array>

namespace vulo::ui {

QString saveFileTypes() {
    return QStringLiteral("Schlüsseldateien (*.VUL)");
}

QString openFileTypes() {
    return saveFileTypes() + QStringLiteral(";;Alle Dateien (*)");
}

QString indexFileTypes() {
    return QStringLiteral("Indexdateien (*.idx)");
}

QString messageFileTypes() {
    return QStringLiteral("Textdateien (*.txt)");
}

namespace {

// Message boxes stand in the middle of the screen, not over the window.
int execCentredOnScreen(QMessageBox& box) {
    box.adjustSize();
    if (const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen()) {
        box.move(screen->availableGeometry().center() - box.rect().center());
    }
    return box.exec();
}

void showOkBox(QWidget* parent, const QString& caption, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    box.setDefaultButton(box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
    execCentredOnScreen(box);
}

// "&Ja" or "&Nein"; Esc and closing the box are a no.
bool askYesNo(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigung"), question, QMessageBox::NoButton,
                    parent);
    QPushButton* yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    execCentredOnScreen(box);
    return box.clickedButton() == yes;
}

// The progress box of a wait: it lives as long as the wait.
class ProgressWaitingBox final : public WaitingBox {
public:
    ProgressWaitingBox(QWidget* parent, const QString& text, std::function<void()> stop)
        : m_box(text, QStringLiteral("Abbrechen"), 0, 0, parent) {
        m_box.setWindowTitle(QStringLiteral("Speichern"));
        m_box.setWindowModality(Qt::WindowModal);
        m_box.setMinimumDuration(0);
        m_box.setAutoClose(false);
        m_box.setAutoReset(false);
        QObject::connect(&m_box, &QProgressDialog::canceled, &m_box, [this, stop = std::move(stop)] {
            stop();
            m_box.setLabelText(QStringLiteral("Das Warten wird abgebrochen …"));
        });
        m_box.show();
    }

private:
    QProgressDialog m_box;
};

// The print dialog of the window's design: printer, its settings and copies. Qt's dialog on CUPS shows its
// page range, page set and selection choices whatever the options say; a table is printed whole, so they go.
// A work-around for Qt, reached through its private name "gbPrintRange", and still needed in 6.8:
// QPrintDialogPrivate::updateWidgets() in src/printsupport/dialogs/qprintdialog_unix.cpp shows that group
// under CUPS whenever PrintPageRange is off, as in 6.4; so it stays on for every version. It stands here,
// not in ui/qt_workarounds/, so that these dialogs print a table whole also where they are used without the
// window that installs the work-arounds.
class TablePrintDialog final : public QPrintDialog {
public:
    TablePrintDialog(QPrinter* printer, QWidget* parent)
        : QPrintDialog(printer, parent) {
        setOptions(QAbstractPrintDialog::PrintShowPageSize);
    }

    void setVisible(bool visible) override {
        QPrintDialog::setVisible(visible);
        if (QWidget* range = findChild<QWidget*>(QStringLiteral("gbPrintRange"));
            visible && range != nullptr) {
            range->hide();
        }
    }
};

// What a screen reader says as the save dialog opens: its caption, then the name it proposes, whole and
// spelled. The name field alone would lose the name's last letter (Qt's line edit gives a screen reader
// its text in runs that end one short) and read the date as one large number.
void sayProposedName(QFileDialog& dialog, const QString& proposedName) {
    dialog.setAccessibleDescription(
        QStringLiteral("Vorgeschlagener Name: %1").arg(spelledLetters(proposedName)));
}

// A number of a place, kept as typed: a field that changed what was typed or pasted would go to another
// place than the one asked for. Arriving in it selects nothing, so that a screen reader hears no selection
// come and go ("Text ist nicht mehr ausgewählt"); the first character typed there replaces the number it
// shows all the same. Up and Down count as in a spin box.
class PlaceNumberField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    // Refused, the field keeps what was typed, and the next character typed replaces it.
    void replaceOnNextKey() { m_replacing = true; }

protected:
    void focusInEvent(QFocusEvent* event) override {
        QFocusEvent unselected(event->type(), Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&unselected);
        m_replacing = true;
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            bool isNumber = false;
            const int value = text().trimmed().toInt(&isNumber);
            if (isNumber && !text().trimmed().startsWith(QLatin1Char('-'))) {
                setText(QString::number(std::clamp(value + (event->key() == Qt::Key_Up ? 1 : -1), 0, 999)));
            }
            m_replacing = false;
            return;
        }
        if (m_replacing && event->text().size() == 1 && event->text().front().isPrint()) {
            clear();
        }
        m_replacing = false;
        QLineEdit::keyPressEvent(event);
    }

private:
    bool m_replacing = false;
};

} // namespace

std::optional<QString> QtUserDialogs::chooseSaveFileName(QWidget* parent, const QString& proposedName,
                                                         const QString& filter) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // The window asks its own overwrite question; the dialog adds no extension to a typed name.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QString());
    dialog.setDirectory(startFolder());
    dialog.selectFile(proposedName);
    dialog.setSizeGripEnabled(true);
    sayProposedName(dialog, proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    keyFileReceived(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtUserDialogs::chooseOpenFileName(QWidget* parent, const QString& filter) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setSizeGripEnabled(true);
    dialog.setDirectory(startFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    keyFileReceived(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

void QtUserDialogs::keyFileReceived(const QString& path) {
    m_lastFolder = QFileInfo(path).absolutePath();
}

QString QtUserDialogs::startFolder() const {
    if (!m_lastFolder.isEmpty()) {
        return m_lastFolder;
    }
#ifdef Q_OS_WIN
    // Started from the Start menu, the working folder is the program's own, where a user may not write and
    // should not keep keys.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) {
        return documents;
    }
#endif
    // Started from a shell, the folder the user stands in.
    return QDir::currentPath();
}

bool QtUserDialogs::confirmOverwrite(QWidget* parent, const QString& question) {
    return askYesNo(parent, question);
}

// Saving is the default: a Return pressed by habit keeps the table.
DiscardAnswer QtUserDialogs::askBeforeDiscarding(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigung"), question, QMessageBox::NoButton,
                    parent);
    QPushButton* save = box.addButton(QStringLiteral("&Speichern"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Verwerfen"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(keep);
    execCentredOnScreen(box);
    if (box.clickedButton() == save) {
        return DiscardAnswer::Save;
    }
    return box.clickedButton() == discard ? DiscardAnswer::Discard : DiscardAnswer::Cancel;
}

void QtUserDialogs::showInformation(QWidget* parent, const QString& text) {
    showOkBox(parent, QStringLiteral("Information"), QMessageBox::Information, text);
}

void QtUserDialogs::showError(QWidget* parent, const QString& text) {
    showOkBox(parent, QStringLiteral("Fehler"), QMessageBox::Warning, text);
}

bool QtUserDialogs::choosePrinter(QWidget* parent, QPrinter& printer) {
    TablePrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    printer.setPrintRange(QPrinter::AllPages);
    return true;
}

// Each number takes more than the table has, so that a place it lacks is answered with the ranges it has
// rather than quietly changed to one it has.
std::optional<AskedPlace> QtUserDialogs::askPlace(QWidget* parent, const AskedPlace& proposed,
                                                  const PlaceCheck& check) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Gehe zu Stelle"));
    auto* form = new QFormLayout(&dialog);
    auto number = [&](const QString& caption, int value) {
        auto* field = new PlaceNumberField(QString::number(value), &dialog);
        field->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        form->addRow(caption + QLatin1Char(':'), field);
        return field;
    };
    const std::array<PlaceNumberField*, 3> fields{number(QStringLiteral("&Seite"), proposed.page),
                                                  number(QStringLiteral("&Zeile"), proposed.row),
                                                  number(QStringLiteral("Sp&alte"), proposed.column)};
    // Where a refusal stands for the eye; the ear hears it as it comes.
    auto* refusal = new QLabel(&dialog);
    refusal->setWordWrap(true);
    refusal->setMaximumWidth(360);
    refusal->hide();
    form->addRow(refusal);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    std::optional<AskedPlace> accepted;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        const TypedPlace typed{fields[0]->text(), fields[1]->text(), fields[2]->text()};
        if (const std::optional<PlaceRefusal> refused = check(typed)) {
            refusal->setText(refused->sentence);
            refusal->show();
            PlaceNumberField* const mend = fields[std::size_t(std::clamp(refused->field, 0, 2))];
            announceAndFocus(mend, refused->sentence);
            mend->replaceOnNextKey();
            return;
        }
        accepted = AskedPlace{typed.page.trimmed().toInt(), typed.row.trimmed().toInt(),
                              typed.column.trimmed().toInt()};
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    fields[0]->setFocus(Qt::OtherFocusReason);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return accepted;
}

std::unique_ptr<WaitingBox> QtUserDialogs::showWaiting(QWidget* parent, const QString& text,
                                                       std::function<void()> stop) {
    return std::make_unique<ProgressWaitingBox>(parent, text, std::move(stop));
}

} // namespace vulo::ui
