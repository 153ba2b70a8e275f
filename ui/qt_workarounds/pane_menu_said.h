// The pane's menu said as it opens.
#pragma once

namespace vulo::ui {

// From now on, as the pane's context menu opens, the window says so ("Ausgabe Menü"), before the menu's
// first entry is heard. Qt gives screen readers no role that they name as they name the menu of a menu
// bar: still so in 6.8, where every QMenu reads as QAccessible::PopupMenu (QAccessibleMenu::role(),
// src/widgets/accessible/qaccessiblemenu.cpp), passed on to AT-SPI as a popup menu
// (src/gui/accessible/linux/qspiaccessiblebridge.cpp), as in 6.4; so it stays on for every version.
void sayPaneMenuAsItOpens();

} // namespace vulo::ui
