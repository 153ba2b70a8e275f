// Saving and printing the decode index of the pane's table: its text is keyfile's, the writer and the
// printer path are the table's own.
#include "ui/files/index_actions.h"

#include "keyfile/decode_index.h"
#include "keyfile/key_file_writer.h"
#include "ui/dialogs/user_dialogs.h"
#include "ui/files/file_names.h"
#include "ui/files/held_save.h"
#include "ui/files/key_file_save.h"
#include "ui/pane/output_pane.h"
#include "ui/pane/pane_table.h"
#include "ui/printing/table_printing.h"

#include <QAction>
#include <QWidget>

namespace vulo::ui {

IndexActions::IndexActions(QWidget& window, UserDialogs& dialogs, OutputPane& pane, PaneTable& table,
                           vulo::platform::System system)
    : m_window(window)
    , m_dialogs(dialogs)
    , m_pane(pane)
    , m_table(table)
    , m_system(system) {}

QString IndexActions::whyNot() const {
    if (m_pane.holdsTableAsGiven()) {
        return {};
    }
    if (!m_pane.givenTable().isEmpty()) {
        return QStringLiteral("Kein Index, denn die Tabelle in der Ausgabe wurde geändert.");
    }
    return m_pane.holdsText()
               ? QStringLiteral("Kein Index, denn die Ausgabe enthält keine erzeugte oder geöffnete Tabelle.")
               : QStringLiteral("Kein Index, denn die Ausgabe enthält keine Tabelle.");
}

void IndexActions::showOffer(QAction& action) const {
    const QString why = whyNot();
    // An empty hint is the entry's own words again.
    action.setToolTip(why);
    action.setStatusTip(why);
}

void IndexActions::takeActions(QAction& save, QAction& print, HeldSave& held) {
    QObject::connect(&save, &QAction::triggered, &m_window, [this, &held] {
        held.run([this] {
            this->save(QDate::currentDate());
            return true;
        });
    });
    QObject::connect(&print, &QAction::triggered, &m_window, [this] { this->print(); });
    const auto showBoth = [this, &save, &print] {
        showOffer(save);
        showOffer(print);
    };
    QObject::connect(&m_pane, &QPlainTextEdit::textChanged, &m_window, showBoth);
    showBoth();
}

const IndexActions::KeyFile* IndexActions::keyFile() const {
    return m_keyFile && m_keyFile->table == m_pane.givenTable() ? &*m_keyFile : nullptr;
}

void IndexActions::tableIsKeyFile(const QString& path, std::optional<vulo::platform::FileIdentity> file) {
    // A key file saved from a changed pane holds another table than the one the session put there.
    if (!m_pane.holdsTableAsGiven()) {
        return;
    }
    // Saved again under another name, the table still stands in the earlier files.
    if (!m_keyFile || m_keyFile->table != m_pane.givenTable()) {
        m_keyFile = KeyFile{m_pane.givenTable(), path, {}};
    }
    m_keyFile->path = path;
    if (file) {
        m_keyFile->files.push_back(*file);
    }
}

void IndexActions::tableSavedAs(const QString& path) {
    const std::optional<std::string> name = systemFileName(path);
    tableIsKeyFile(path, name ? vulo::keyfile::regularFileAt(*name, m_system) : std::nullopt);
}

std::vector<vulo::platform::FileIdentity> IndexActions::keyFilesOfTable() const {
    const KeyFile* key = keyFile();
    return key != nullptr ? key->files : std::vector<vulo::platform::FileIdentity>{};
}

std::string IndexActions::indexBytes() const {
    return vulo::keyfile::decodeIndexOf(m_table.reading().groups);
}

QStringList IndexActions::indexLines() const {
    QStringList lines = QString::fromLatin1(indexBytes()).split(QStringLiteral("\r\n"));
    lines.removeLast(); // what follows the last line's end
    return lines;
}

// Offered or not, the entries may be reached another way (a key, a menu opened before the pane changed):
// then they say why, rather than doing nothing.
bool IndexActions::refused() {
    const QString why = whyNot();
    if (!why.isEmpty()) {
        m_dialogs.showError(&m_window, why);
    }
    return !why.isEmpty();
}

void IndexActions::save(const QDate& today) {
    if (refused()) {
        return;
    }
    const KeyFile* key = keyFile();
    saveIndex(m_window, m_dialogs, indexBytes(), m_table.checkCode(),
              proposedIndexName(key != nullptr ? key->path : QString(), today),
              key != nullptr ? key->files : std::vector<vulo::platform::FileIdentity>{}, m_system);
}

void IndexActions::print() {
    if (!refused()) {
        printWithDialog(m_window, m_dialogs, m_pane.font(), indexLines());
    }
}

} // namespace vulo::ui
