// Says that the pane's menu opened, as it appears.
#include "ui/qt_workarounds/pane_menu_said.h"

#include "ui/pane/output_pane.h"
#include "ui/speech/accessibility.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>

namespace vulo::ui {

namespace {

class PaneMenuNews final : public QObject {
public:
    using QObject::QObject;

protected:
    // As the menu shows and before Qt tells screen readers that it did, so that they hear what opened first.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                if (auto* pane = qobject_cast<OutputPane*>(menu->parentWidget())) {
                    announce(*pane, pane->accessibleName() + QStringLiteral(" Menü"));
                }
            }
        }
        return false;
    }
};

} // namespace

void sayPaneMenuAsItOpens() {
    static PaneMenuNews* watcher = [] {
        auto* made = new PaneMenuNews(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(watcher);
}

} // namespace vulo::ui
