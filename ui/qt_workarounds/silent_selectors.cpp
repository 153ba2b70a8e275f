// The update handler that holds back the letter selectors' accessibility events.
#include "ui/qt_workarounds/silent_selectors.h"

#include "ui/controls/letter_selector.h"

#include <QAccessible>

namespace vulo::ui {

namespace {

bool belongsToSelector(const QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        if (qobject_cast<const LetterSelector*>(object) != nullptr) {
            return true;
        }
    }
    return false;
}

QAccessible::UpdateHandler outerHandler = nullptr;
int selectorSilence = 0;

void holdBackSelectorEvents(QAccessibleEvent* event) {
    QObject* source = event->object();
    if (source == nullptr) {
        QAccessibleInterface* iface = event->accessibleInterface();
        source = iface != nullptr ? iface->object() : nullptr;
    }
    if (belongsToSelector(source)) {
        return;
    }
    // Everything else goes where it went before, through the handler that was there.
    QAccessible::installUpdateHandler(outerHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(holdBackSelectorEvents);
}

} // namespace

SilentSelectors::SilentSelectors() {
    if (selectorSilence++ == 0) {
        outerHandler = QAccessible::installUpdateHandler(holdBackSelectorEvents);
    }
}

SilentSelectors::~SilentSelectors() {
    if (--selectorSilence == 0) {
        QAccessible::installUpdateHandler(outerHandler);
        outerHandler = nullptr;
    }
}

} // namespace vulo::ui
