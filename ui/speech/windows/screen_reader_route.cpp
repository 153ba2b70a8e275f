// On Windows, an outcome reaches UI Automation as a notification, which Narrator and NVDA speak wherever the
// focus is. From Qt 6.8 on, Qt raises one for an announcement ("a11y uia: Forward new
// QAccessibleAnnouncementEvent to UIA", 0377ad2f83); an older Qt has none, and ui/qt_workarounds/ makes up
// for it as the notice appears.
#include "ui/speech/screen_reader_route.h"

#include <QAccessible>
#include <QWidget>

namespace vulo::ui {

void sayToScreenReaders([[maybe_unused]] QWidget& notice, [[maybe_unused]] const QString& what) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(&notice, what);
    // At once, as an outcome is said: Qt raises an assertive announcement as NotificationProcessing_
    // ImportantAll (QWindowsUiaMainProvider::raiseNotification(), 6.8).
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&event);
#endif
}

} // namespace vulo::ui
