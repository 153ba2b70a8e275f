// The window held while a save runs.
#include "ui/files/held_save.h"

#include "ui/session/table_session.h"

#include <QTimer>

#include <utility>

namespace vulo::ui {

HeldSave::HeldSave(QWidget& window, TableSession& session, std::function<void(QWidget*)> showState)
    : m_window(window)
    , m_session(session)
    , m_showState(std::move(showState)) {}

bool HeldSave::run(const std::function<bool()>& save) {
    if (m_session.saving()) {
        return false;
    }
    // Held controls give up the focus; it comes back where the save was asked for.
    const QPointer<QWidget> focused = m_window.focusWidget();
    m_session.savingStarted();
    m_showState(nullptr);
    const bool saved = save();
    m_session.savingEnded();
    m_showState(focused);
    if (std::exchange(m_closeWhenSaved, false)) {
        QTimer::singleShot(0, &m_window, &QWidget::close);
    }
    return saved;
}

bool HeldSave::deferClose() {
    m_closeWhenSaved = m_session.saving();
    return m_closeWhenSaved;
}

} // namespace vulo::ui
