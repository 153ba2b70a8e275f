// The window's design font and colour, and its pictures from the library's resources.
#include "ui/window/window_face.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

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

constexpr int DesignPoints = 8;
// Below this a caption is no longer read easily; a control too narrow for it then shows it cut.
constexpr qreal SmallestPoints = 6.0;

// The design's font as the system resolves it. Where "MS Sans Serif" is the old bitmap face (wine's, and
// Windows' own beside its TrueType stand-in), some letters are not drawn at all, so a scalable face of the
// same kind stands in.
QFont designFont() {
    for (const QString& family : {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                                  QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")}) {
        const QFont font(family, DesignPoints);
        const QFontInfo resolved(font);
        if (QFontDatabase::isSmoothlyScalable(resolved.family(), resolved.styleName())) {
            return font;
        }
    }
    QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    general.setPointSize(DesignPoints);
    return general;
}

bool captionsFit(const QList<QWidget*>& captioned) {
    return std::all_of(captioned.begin(), captioned.end(), [](const QWidget* control) {
        return control->sizeHint().width() <= control->width();
    });
}

} // namespace

void fitCaptions(QWidget& window, const QList<QWidget*>& captioned) {
    // The controls keep their designed places and sizes; a face wider than the design's is made smaller
    // until every caption fits, half a point at a time.
    QFont font = window.font();
    while (!captionsFit(captioned) && font.pointSizeF() - 0.5 >= SmallestPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        window.setFont(font);
    }
}

void giveDesignedFace(QWidget& window) {
    // fontconfig's usual stand-in for "MS Sans Serif" is much wider and would push captions out of their
    // controls; Liberation Sans is the nearest installed face in width. Adding the same substitute again
    // leaves the list as it is, so every window may ask for it.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    window.setFont(designFont());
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
