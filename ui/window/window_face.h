// The window's face as designed: its font, its colour and the pictures on its buttons.
#pragma once

#include <QIcon>

class QWidget;

namespace vulo::ui {

// The design's font, "MS Sans Serif" at 8 points, with a stand-in of its width, and the system's button-face
// colour as the window's background.
void giveDesignedFace(QWidget& window);

// The pictures of "Speicher VULO" and "Drucke VULO", each with its greyed form for the disabled button.
QIcon savePicture();
QIcon printPicture();

} // namespace vulo::ui
