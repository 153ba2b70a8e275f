// The table's face, chosen by what the system resolves rather than by the name asked for.
#include "ui/pane/table_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace vulo::ui {

namespace {

constexpr int PointSize = 10;

} // namespace

bool fixedAndScalable(const QFont& font) {
    const QFontInfo resolved(font);
    // Windows answers "Courier" with a bitmap face: fixed, but at a printer's resolution it draws nothing.
    return resolved.fixedPitch() &&
           QFontDatabase::isSmoothlyScalable(resolved.family(), resolved.styleName());
}

// A face of `family` as the table wants it.
QFont tableFace(const QString& family) {
    QFont font(family, PointSize);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QFont tableFont() {
    // A name the system lacks is answered with another face, which may be proportional: what stands
    // behind the name is what counts. Courier first, as the table was always shown; then the fixed faces
    // Windows has had for decades, and those Linux systems and wine commonly have.
    const QStringList wanted{QStringLiteral("Courier"),         QStringLiteral("Courier New"),
                             QStringLiteral("Lucida Console"),  QStringLiteral("Consolas"),
                             QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    for (const QString& family : wanted) {
        if (fixedAndScalable(tableFace(family))) {
            return tableFace(family);
        }
    }
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (fixedAndScalable(system)) {
        system.setPointSize(PointSize);
        return system;
    }
    // Wine, for one, names "Courier New" as its fixed font without having it: any fixed face the system
    // does have will do.
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family) && QFontDatabase::isSmoothlyScalable(family) &&
            fixedAndScalable(tableFace(family))) {
            return tableFace(family);
        }
    }
    // None at all: the system's own choice, which the pane then shows as best it can.
    return tableFace(QStringLiteral("Courier New"));
}

} // namespace vulo::ui
