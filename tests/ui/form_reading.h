// Reading TForm1's selectors in tests: what the edit fields show and which group the window reads.
#pragma once

#include "generator/code_group.h"
#include "ui/unit1.h"

#include <QComboBox>
#include <QString>

namespace formreading {

inline QComboBox* selectorAt(vulo::ui::TForm1& form, int position) {
    QComboBox* const selectors[] = {form.CB_Pos1, form.CB_Pos2, form.CB_Pos3, form.CB_Pos4, form.CB_Pos5};
    return selectors[position - 1];
}

// What the five edit fields show, position 5 first; an empty field shows as '_'.
inline QString displayedGroup(vulo::ui::TForm1& form) {
    QString shown;
    for (int position = 5; position >= 1; --position) {
        const QString text = selectorAt(form, position)->currentText();
        shown += text.isEmpty() ? QStringLiteral("_") : text;
    }
    return shown;
}

// The group the system reads, with '-' for a position that has no selected item.
inline QString selectedGroup(vulo::ui::TForm1& form) {
    QString text = QString::fromStdString(vulo::GroupText(form.currentGroup()));
    return text.replace(QLatin1Char('`'), QLatin1Char('-'));
}

} // namespace formreading
