// The two message actions and the dialogs they open.
#include "ui/message/message_actions.h"

#include "ui/dialogs/user_dialogs.h"
#include "ui/message/message_dialog.h"
#include "ui/pane/output_pane.h"
#include "ui/pane/pane_table.h"

#include <QAction>
#include <QWidget>

namespace vulo::ui {

// Offers encoding and decoding only while the pane holds a table as given, and keeps one dialog
// for each way. whyNot() is the single test: its sentence becomes the hint on both actions, open()
// shows it as an error, and the dialog asks it again before translating. takeActions() must run
// before open() builds a dialog, because it supplies the HeldSave that open() dereferences.
MessageActions::MessageActions(QWidget& window, UserDialogs& dialogs, OutputPane& pane, PaneTable& table,
                               std::function<std::vector<vulo::platform::FileIdentity>()> keyFiles,
                               vulo::platform::System system)
    : m_window(window)
    , m_dialogs(dialogs)
    , m_pane(pane)
    , m_table(table)
    , m_keyFiles(std::move(keyFiles))
    , m_system(system) {}

QString MessageActions::whyNot() const {
    if (m_pane.holdsTableAsGiven()) {
        return {};
    }
    // A table was given but the pane no longer holds it as given, so it was edited.
    if (!m_pane.givenTable().isEmpty()) {
        return QStringLiteral("Keine Nachricht, denn die Tabelle in der Ausgabe wurde geändert.");
    }
    return m_pane.holdsText()
               ? QStringLiteral(
                     "Keine Nachricht, denn die Ausgabe enthält keine erzeugte oder geöffnete Tabelle.")
               : QStringLiteral("Keine Nachricht, denn die Ausgabe enthält keine Tabelle.");
}

void MessageActions::showOffer(QAction& action) const {
    const QString why = whyNot();
    // An empty hint is the entry's own words again.
    action.setToolTip(why);
    action.setStatusTip(why);
}

void MessageActions::takeActions(QAction& encode, QAction& decode, HeldSave& held) {
    m_held = &held;
    QObject::connect(&encode, &QAction::triggered, &m_window, [this] { open(MessageWay::Encode); });
    QObject::connect(&decode, &QAction::triggered, &m_window, [this] { open(MessageWay::Decode); });
    const auto showBoth = [this, &encode, &decode] {
        showOffer(encode);
        showOffer(decode);
    };
    // The lambda keeps this object and both actions by reference, so they must outlive the
    // connection.
    QObject::connect(&m_pane, &QPlainTextEdit::textChanged, &m_window, showBoth);
    // No change has been signalled yet, so the first hints are set here.
    showBoth();
}

MessageDialog* MessageActions::dialog(MessageWay way) const {
    return way == MessageWay::Encode ? m_encode.data() : m_decode.data();
}

void MessageActions::open(MessageWay way) {
    // Reached another way than the menu (a key, a menu opened before the pane changed), it says why.
    if (const QString why = whyNot(); !why.isEmpty()) {
        m_dialogs.showError(&m_window, why);
        return;
    }
    // A reference, so a new dialog lands in the member and the next call reuses it with its text.
    QPointer<MessageDialog>& kept = way == MessageWay::Encode ? m_encode : m_decode;
    if (kept == nullptr) {
        // whyNot() is passed as a call and so judges the pane at translation time, while the font
        // is copied once.
        kept = new MessageDialog(
            way, m_window, m_dialogs, *m_held,
            MessageSource{m_table, [this] { return whyNot(); }, m_keyFiles, m_pane.font()}, m_system);
    }
    kept->show();
    kept->raise();
    kept->activateWindow();
    kept->input->setFocus(Qt::OtherFocusReason);
}

} // namespace vulo::ui
