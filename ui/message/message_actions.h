// "Nachricht verschlüsseln…" and "Nachricht entschlüsseln…": offered for a table in the pane as it was
// made or received, like its index, and otherwise off with the reason.
#pragma once

#include "platform/system.h"
#include "ui/message/message_result.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QWidget;

namespace vulo::ui {
class HeldSave;
class MessageDialog;
class OutputPane;
class PaneTable;
class UserDialogs;

class MessageActions {
public:
    // `keyFiles` gives the files the pane's table stands in, which a message is never saved onto.
    MessageActions(QWidget& window, UserDialogs& dialogs, OutputPane& pane, PaneTable& table,
                   std::function<std::vector<vulo::platform::FileIdentity>()> keyFiles,
                   vulo::platform::System system);

    // Why no message is translated with what the pane holds now, as a sentence; empty when one is. A
    // message belongs to one table, so only a table made or received and not changed since is used.
    QString whyNot() const;
    // Shows on `action` whether it is offered and why not: as its hint, its status tip and the description
    // a screen reader reads. Whether it is enabled is the window's session's to say.
    void showOffer(QAction& action) const;
    // Connects the window's actions to their dialogs, and keeps them showing the offer as the pane changes.
    void takeActions(QAction& encode, QAction& decode, HeldSave& held);

    // Opens the dialog of `way`, with what was typed there before; where no table is offered, says why.
    void open(MessageWay way);
    // The dialog of `way`, once it has been opened.
    MessageDialog* dialog(MessageWay way) const;

private:
    QWidget& m_window;
    UserDialogs& m_dialogs;
    OutputPane& m_pane;
    PaneTable& m_table;
    std::function<std::vector<vulo::platform::FileIdentity>()> m_keyFiles;
    vulo::platform::System m_system;
    HeldSave* m_held = nullptr;
    QPointer<MessageDialog> m_encode;
    QPointer<MessageDialog> m_decode;
};

} // namespace vulo::ui
