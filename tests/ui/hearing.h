// What the window tells screen readers, as a test reads it: the last outcome said, and the order in which
// outcomes, focus moves and progress reach the accessibility bridge.
#pragma once

#include "ui/speech/accessibility.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QStringList>
#include <QWidget>

namespace hearing {

// The outcome the window said last and still holds for a screen reader to read again; empty when it has
// said none.
inline QString lastSaid(QWidget& window) {
    auto* notice = window.findChild<vulo::ui::NoticeLabel*>(QStringLiteral("spokenNotice"));
    return notice != nullptr && notice->isVisible() ? notice->text() : QString();
}

// Records, while it lives, what a screen reader would be told, in the order it would hear it:
// "said TEXT" when an outcome appears, "focus NAME" when the focus moves to the control NAME (a selector's
// field counts as its selector), "progress N" for a new value of a progress bar in `window`. The
// accessibility bridge sends its events as these happen, in the same order; the offscreen platform has no
// bridge to listen to.
class HeardEvents final : public QObject {
public:
    explicit HeardEvents(QWidget& window) {
        qApp->installEventFilter(this);
        for (QProgressBar* bar : window.findChildren<QProgressBar*>()) {
            connect(bar, &QProgressBar::valueChanged, this,
                    [this](int value) { m_heard << QStringLiteral("progress ") + QString::number(value); });
        }
    }

    const QStringList& heard() const { return m_heard; }

    // The entries of one kind ("said", "focus", "progress"), in order.
    QStringList of(const QString& kind) const {
        QStringList found;
        for (const QString& entry : m_heard) {
            if (entry.startsWith(kind + QLatin1Char(' '))) {
                found << entry;
            }
        }
        return found;
    }

    // The first outcome or focus move heard.
    QString first() const {
        for (const QString& entry : m_heard) {
            if (entry.startsWith(QLatin1String("said ")) || entry.startsWith(QLatin1String("focus "))) {
                return entry;
            }
        }
        return {};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<vulo::ui::NoticeLabel*>(watched) != nullptr &&
            watched->objectName() == QLatin1String("spokenNotice")) {
            m_heard << QStringLiteral("said ") + static_cast<QLabel*>(watched)->text();
        } else if (event->type() == QEvent::FocusIn) {
            m_heard << QStringLiteral("focus ") + controlName(watched);
        }
        return false;
    }

private:
    static QString controlName(QObject* object) {
        for (QObject* at = object; at != nullptr; at = at->parent()) {
            if (at->objectName().startsWith(QLatin1String("CB_Pos"))) {
                return at->objectName();
            }
        }
        return object->objectName();
    }

    QStringList m_heard;
};

} // namespace hearing
