// A save, of the table or of its index, with the window held while it runs.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vulo::ui {
class TableSession;

// While a save runs, the session lets no command run (the accessibility bus presses buttons that a modal
// waiting box does not shield, and a second save must not start over the first); the focus comes back
// where the save was asked for, and a close asked for meanwhile is done once the save has ended.
class HeldSave {
public:
    // `showState(next)` shows the session's state, with the focus to `next` where it is not null.
    HeldSave(QWidget& window, TableSession& session, std::function<void(QWidget*)> showState);

    // Runs `save` with the window held and returns what it returned; false, without running it, where a
    // save runs already.
    bool run(const std::function<bool()>& save);
    // A close asked for now: true where a save runs, which then closes the window when it has ended.
    bool deferClose();

private:
    QWidget& m_window;
    TableSession& m_session;
    std::function<void(QWidget*)> m_showState;
    bool m_closeWhenSaved = false;
};

} // namespace vulo::ui
