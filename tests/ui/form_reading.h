// Reading TForm1's selectors in tests: what their edit fields show, what their lists select, and the group
// the window uses; the three must never disagree.
#pragma once

#include "generator/code_group.h"
#include "ui/window/unit1.h"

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

// The item each list selects, position 5 first; '_' where none is.
inline QString listedGroup(vulo::ui::TForm1& form) {
    QString listed;
    for (int position = 5; position >= 1; --position) {
        const int index = selectorAt(form, position)->currentIndex();
        listed += index < 0 ? QStringLiteral("_") : selectorAt(form, position)->itemText(index);
    }
    return listed;
}

// The group the window uses, '_' for an empty position.
inline QString selectedGroup(vulo::ui::TForm1& form) {
    QString text = QString::fromStdString(vulo::GroupText(form.currentGroup()));
    return text.replace(QLatin1Char('`'), QLatin1Char('_'));
}

// Empty where the edit fields, the lists and the window's group agree; otherwise the three, named.
inline QString disagreement(vulo::ui::TForm1& form) {
    const QString shown = displayedGroup(form);
    if (listedGroup(form) == shown && selectedGroup(form) == shown) {
        return {};
    }
    return QStringLiteral("fields show %1, lists select %2, the window uses %3")
        .arg(shown, listedGroup(form), selectedGroup(form));
}

} // namespace formreading
