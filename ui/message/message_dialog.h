// The message dialogs: a whole message typed or pasted, from places to groups or back, its result read,
// copied, saved and printed.
#pragma once

#include "platform/system.h"
#include "ui/message/message_result.h"

#include <QDialog>
#include <QFont>
#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

class QDate;
class QLabel;
class QPushButton;

namespace vulo::ui {
class HeldSave;

// The most the window's field takes: a whole table's places, 5000 of "10,50,10; ", fit with room to spare,
// and a field of that much text is laid out at once. vulo-table reads files of up to 1 MiB; a window that
// took as much would stand still for seconds over one pasted line.
inline constexpr std::size_t LongestMessageInWindow = 64 * 1024;
class PaneTable;
class UserDialogs;

// The field a message is typed or pasted into. What would make it more than a message can be, or no text
// (a NUL character), is refused as it comes, and said; Ctrl+Return asks for the translation, Tab leaves.
class MessageInput final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MessageInput(QWidget* parent = nullptr);

Q_SIGNALS:
    void translationAsked();
    // A paste or a key was not taken: why, as a sentence.
    void refused(const QString& why);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Why the field would be no message with `inserted` in place of its selection; empty when it would be.
    QString whyNotWith(const QString& inserted) const;
};

// What a message dialog works with from the window: the pane's table, whether there is one as given (why
// not, in a sentence), the key files that table stands in, and the table's font.
struct MessageSource {
    PaneTable& table;
    std::function<QString()> whyNot;
    std::function<std::vector<vulo::platform::FileIdentity>()> keyFiles;
    QFont font;
};

class MessageDialog final : public QDialog {
    Q_OBJECT

public:
    MessageDialog(MessageWay way, QWidget& window, UserDialogs& dialogs, HeldSave& held, MessageSource source,
                  vulo::platform::System system);

    MessageWay way() const { return m_way; }

    // Translates the message as typed with the pane's table as it stands now; says the summary first and
    // then gives the result to be read line by line. Without a table as given, or with text that is no
    // message, says why and keeps what was typed.
    void translate();
    // "Kopieren": the groups to send, or the places received.
    void copy();
    // "Speichern…": the result as shown, in UTF-8, through the key files' writer.
    void save(const QDate& today);
    // "Drucken…": the result as shown, on the table's printer path.
    void print();
    // Says the group at the result's caret spelled, letters and their names ("Gruppe r l d z b — Richard
    // Ludwig Dora Zacharias Berta"): the one under the caret, else the first on its line.
    void spellGroup();

    MessageInput* input = nullptr;
    QLabel* summary = nullptr;
    QPlainTextEdit* result = nullptr;
    QPushButton* translateButton = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* spellButton = nullptr;
    QPushButton* closeButton = nullptr;

private:
    void showResult(const MessageResult& translated);
    void refuse(const QString& why);

    MessageWay m_way;
    QWidget& m_window;
    UserDialogs& m_dialogs;
    HeldSave& m_held;
    MessageSource m_source;
    vulo::platform::System m_system;
    MessageResult m_result;
    // The table the result was translated with: the saved file's box names it.
    std::string m_checkCode;
};

} // namespace vulo::ui
