// The window's face as designed: its font, its colour and the pictures on its buttons.
#pragma once

#include <QIcon>
#include <QList>

class QWidget;

namespace vulo::ui {

// The design's font, "MS Sans Serif" at 8 points, with a stand-in of its width, and the system's button-face
// colour as the window's background.
void giveDesignedFace(QWidget& window);

// Makes the window's font smaller, down to 6 points, until each of `captioned` fits its caption: a face
// that stands in for the design's may be wider, and the controls keep their designed sizes.
void fitCaptions(QWidget& window, const QList<QWidget*>& captioned);

// The pictures of "Speicher VULO" and "Drucke VULO", each with its greyed form for the disabled button.
QIcon savePicture();
QIcon printPicture();

} // namespace vulo::ui
