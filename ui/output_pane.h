// The output pane: plain text that the user may edit, with a limit on what typing and pasting can add.
#pragma once

#include <QPlainTextEdit>

namespace vulo::ui {

class OutputPane : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int MaximumLength = 250'100;

    explicit OutputPane(QWidget* parent = nullptr);

    // Length as the pane's text is saved, each line break counting as CR LF.
    int textLength() const;

    // The pane's text with CR LF between lines, as it is saved.
    QString textWithCrLf() const;

    // Appends directly after what the pane holds; a generated table is never cut by the limit.
    void appendWhole(const QString& textWithCrLf);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool wouldPassLimit(const QString& inserted) const;
};

} // namespace vulo::ui
