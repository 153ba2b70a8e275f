// On Windows with a Qt before 6.8, the window's notices raised to UI Automation.
#pragma once

#include <QtGlobal>

#if defined(Q_OS_WIN) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

namespace vulo::ui {

// From now on, as a notice of the window (NoticeLabel) appears, its text is raised to UI Automation as a
// value change: the one thing that Qt before 6.8 turns into a UI Automation notification. Qt raises nothing
// for a notification appearing (QWindowsUiaAccessibility::notifyAccessibilityUpdate() in
// src/plugins/platforms/windows/uiautomation/qwindowsuiaaccessibility.cpp has no case for it, 6.4 to 6.8),
// and has no announcement before 6.8. Fixed in 6.8 by "a11y uia: Forward new QAccessibleAnnouncementEvent
// to UIA" (0377ad2f83, QTBUG-75003); from there on the window's route (ui/speech/windows/) raises Qt's
// announcement instead. How far this reaches depends on the patch release: 6.4's
// QWindowsUiaMainProvider::notifyValueChange() raises a notification (NotificationProcessing_
// ImportantMostRecent), which Narrator and NVDA speak; "Revert 'Windows QPA: Add support to
// UiaRaiseNotificationEvent()'" (193fb8bb68, picked to 6.5 and 6.6) leaves only a change of the value
// property from there up to 6.7.
void raiseNoticesForUiAutomation();

} // namespace vulo::ui

#endif
