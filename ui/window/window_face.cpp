// The window's design font and colour, and its pictures from the library's resources.
#include "ui/window/window_face.h"

#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

// The pictures live in this static library; its resources must be registered before first use.
static void registerPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace vulo::ui {

namespace {

QIcon picture(const char* enabledPath, const char* disabledPath) {
    registerPictures();
    QIcon icon;
    icon.addPixmap(QPixmap(QString::fromLatin1(enabledPath)), QIcon::Normal);
    icon.addPixmap(QPixmap(QString::fromLatin1(disabledPath)), QIcon::Disabled);
    return icon;
}

} // namespace

void giveDesignedFace(QWidget& window) {
    // fontconfig's usual stand-in for "MS Sans Serif" is much wider and would push captions out of their
    // controls; Liberation Sans is the nearest installed face in width. Adding the same substitute again
    // leaves the list as it is, so every window may ask for it.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    window.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The system's button face, kept in the window role so text roles stay the usual ones.
    QPalette face = window.palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    window.setPalette(face);
    window.setAutoFillBackground(true);
}

QIcon savePicture() {
    return picture(":/pictures/save.xpm", ":/pictures/save-disabled.xpm");
}

QIcon printPicture() {
    return picture(":/pictures/print.xpm", ":/pictures/print-disabled.xpm");
}

} // namespace vulo::ui
