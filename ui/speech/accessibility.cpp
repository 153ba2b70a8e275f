// The window's accessible objects and announcements.
#include "ui/speech/accessibility.h"

#include "ui/speech/screen_reader_route.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

namespace vulo::ui {

namespace {

// Shown, a notification is spoken at once; its text is its name.
class NoticeAccessible final : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* label)
        : QAccessibleWidget(label, QAccessible::Notification) {}

    // A name of its own is what the ear needs beside the text the eye reads.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? static_cast<const QLabel*>(widget())->text() : name;
        }
        return QAccessibleWidget::text(kind);
    }
};

const QString StatusLineName = QString::fromLatin1(StatusBarName);
const QString NoticeName = QStringLiteral("spokenNotice");

const QMetaObject* mainWindowClass = nullptr;

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    // A plain widget reads as a "filler"; the main window, made of one, is a frame named by its caption.
    // Only that class: a menu is a plain widget's direct heir too, and read as a frame it would have no
    // entries.
    const bool mostDerived = className == QLatin1String(object->metaObject()->className());
    if (mostDerived && object->metaObject() == mainWindowClass) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    if (className == QLatin1String(NoticeLabel::staticMetaObject.className())) {
        return new NoticeAccessible(widget);
    }
    // A notification within a status bar is spoken without the word "notification" before it, and the
    // status bar is where a screen reader looks again for the last outcome.
    if (mostDerived && widget->objectName() == StatusLineName) {
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    }
    return nullptr;
}

// Whether `widget` is `control` or a part of it, such as a selector's edit field.
bool isWithin(const QWidget* widget, const QWidget& control) {
    return widget != nullptr && (widget == &control || control.isAncestorOf(widget));
}

bool holdsFocus(const QWidget& control) {
    return isWithin(QApplication::focusWidget(), control);
}

// One transparent pixel in the window's status bar: a notification, shown anew for each outcome. Shown, it
// is spoken wherever the focus is; it stays until the next outcome, so that a screen reader's "read the
// status bar" says the last outcome again. A window without a status bar gets one, a pixel in its corner.
NoticeLabel& noticeOf(QWidget& window) {
    if (auto* notice = window.findChild<NoticeLabel*>(NoticeName)) {
        return *notice;
    }
    auto* status = window.findChild<QWidget*>(StatusLineName);
    if (status == nullptr) {
        status = new QWidget(&window);
        status->setObjectName(StatusLineName);
        status->setGeometry(0, 0, 1, 1);
    }
    auto* notice = new NoticeLabel(status);
    notice->setObjectName(NoticeName);
    notice->setGeometry(0, 0, 1, 1);
    QPalette unseen = notice->palette();
    unseen.setColor(QPalette::WindowText, Qt::transparent);
    notice->setPalette(unseen);
    notice->hide();
    status->show();
    status->raise();
    return *notice;
}

// The characters that a speech synthesizer passes over or says unclearly, by the names a German reader
// uses.
QString characterName(QChar character) {
    static const std::pair<char16_t, const char*> names[] = {
        {u' ', "Leerzeichen"},
        {u'.', "Punkt"},
        {u',', "Komma"},
        {u';', "Semikolon"},
        {u':', "Doppelpunkt"},
        {u'-', "Bindestrich"},
        {u'_', "Unterstrich"},
        {u'!', "Ausrufezeichen"},
        {u'?', "Fragezeichen"},
        {u'\'', "Apostroph"},
        {u'"', "Anführungszeichen"},
        {u'#', "Raute"},
        {u'+', "Plus"},
        {u'*', "Stern"},
        {u'/', "Schrägstrich"},
        {u'(', "Klammer auf"},
        {u')', "Klammer zu"},
    };
    for (const auto& [c, name] : names) {
        if (character.unicode() == c) {
            return QString::fromUtf8(name);
        }
    }
    return QString(character);
}

} // namespace

void installWindowAccessibility(const QMetaObject& mainWindow) {
    mainWindowClass = &mainWindow;
    // Qt asks the factory installed last first, so this one must come after the application's own, which
    // it installs as it starts; and a factory installed twice would be asked twice.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

QString spelledLetters(const QString& word) {
    QStringList letters;
    for (const QChar letter : word) {
        letters << characterName(letter);
    }
    return letters.join(QLatin1Char(' '));
}

QString spelledGroup(const vulo::TCodeGroup& group) {
    const vulo::GroupChars letters = vulo::GroupTextChars(group);
    return spelledLetters(QString::fromLatin1(letters.data(), qsizetype(letters.size())));
}

QString spokenForm(const QString& shown) {
    static const QRegularExpression checkCode(QStringLiteral("Prüfcode: ([a-z]{5}) ([a-z]{5})\\b"));
    QString spoken = shown;
    QRegularExpressionMatch found;
    for (qsizetype from = 0; (found = checkCode.match(spoken, from)).hasMatch();) {
        const QString said = QStringLiteral("Prüfcode: %1, %2")
                                 .arg(spelledLetters(found.captured(1)), spelledLetters(found.captured(2)));
        spoken.replace(found.capturedStart(), found.capturedLength(), said);
        from = found.capturedStart() + said.size();
    }
    return spoken;
}

void announce(QWidget& inWindow, const QString& what) {
    NoticeLabel& notice = noticeOf(*inWindow.window());
    notice.hide();
    notice.setText(what);
    notice.show();
    sayToScreenReaders(notice, what);
}

void announceAndFocus(QWidget* next, const QString& what) {
    // The notification goes out before the focus event: a screen reader speaks in the order it hears, and
    // the names of the control it arrives at would otherwise come first.
    if (!what.isEmpty()) {
        announce(*next, what);
    }
    if (!holdsFocus(*next)) {
        next->setFocus(Qt::OtherFocusReason);
    }
}

// Only what the user does: the window setting the entry to show its session's state says nothing.
void sayStateWhenToggled(QAction& entry, QWidget& window) {
    QObject::connect(&entry, &QAction::triggered, &window, [&entry, &window](bool checked) {
        const QString words = entry.text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        announce(window,
                 words + (checked ? QStringLiteral(" eingeschaltet") : QStringLiteral(" ausgeschaltet")));
    });
}

} // namespace vulo::ui
