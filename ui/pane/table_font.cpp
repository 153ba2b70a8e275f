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

QFont tableFont() {
    // A name the system lacks is answered with another face, which may be proportional: what stands
    // behind the name is what counts.
    for (const QString& family : {QStringLiteral("Courier"), QStringLiteral("Courier New")}) {
        QFont font(family, PointSize);
        font.setStyleHint(QFont::TypeWriter);
        if (fixedAndScalable(font)) {
            return font;
        }
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(PointSize);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

} // namespace vulo::ui
