// Message boxes and file dialogs reached through Qt's names of their children, as each appears.
#include "ui/qt_workarounds/dialog_parts.h"

#include "ui/speech/accessibility.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextDocument>

namespace vulo::ui {

namespace {

// A screen reader reads a box by its label's name; the eye reads the text as it stands. Qt's label of the
// text is "qt_msgbox_label" (src/widgets/dialogs/qmessagebox.cpp, 6.4 to 6.8). Only a box of plain text:
// Qt makes the name of a rich one plain itself.
void nameForTheEar(QMessageBox& box) {
    const bool plain = box.textFormat() == Qt::PlainText ||
                       (box.textFormat() == Qt::AutoText && !Qt::mightBeRichText(box.text()));
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); plain && label != nullptr) {
        label->setAccessibleName(spokenForm(box.text()));
    }
}

// The file type's caption labels its list: without that, a screen reader reads it as a loose text of the
// dialog, together with the dialog's caption ("Speichern unter Dialog Dateien des Typs:"). Qt makes only
// the file name's caption a buddy (src/widgets/dialogs/qfiledialog.cpp, 6.8: fileNameLabel->setBuddy);
// "fileTypeLabel" and "fileTypeCombo" stand in qfiledialog.ui without one.
void labelFileTypes(QFileDialog& dialog) {
    auto* typeCaption = dialog.findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (typeCaption != nullptr && types != nullptr) {
        typeCaption->setBuddy(types);
    }
}

// Selects all of a line edit's text once its window has become the active one, then goes.
class SelectWhenActive final : public QObject {
public:
    SelectWhenActive(QLineEdit& field, QWidget& window)
        : QObject(&window)
        , m_field(field) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            m_field.selectAll();
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QLineEdit& m_field;
};

// Selected as the dialog appears, the proposed name would be read out first, as a number, before the
// dialog's caption; it is selected once the dialog is the active window, so that typing still replaces it.
// Qt's field of the name is "fileNameEdit" (qfiledialog.ui, 6.4 to 6.8).
void selectNameWhenActive(QFileDialog& dialog) {
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->deselect();
        auto* selectOnArrival = new SelectWhenActive(*name, dialog);
        Q_UNUSED(selectOnArrival);
    }
}

class DialogParts final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A box's name is set once its text stands and while it is still hidden, as it is polished on the
        // way to being shown: set as it shows, the change would be sent to screen readers as news.
        if (event->type() == QEvent::Polish) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                nameForTheEar(*box);
            }
        } else if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                labelFileTypes(*dialog);
                if (dialog->acceptMode() == QFileDialog::AcceptSave) {
                    selectNameWhenActive(*dialog);
                }
            }
        }
        return false;
    }
};

} // namespace

void readDialogPartsAsTheWindowWants() {
    static DialogParts* watcher = [] {
        auto* made = new DialogParts(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(watcher);
}

} // namespace vulo::ui
