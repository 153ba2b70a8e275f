// The dialogs and message boxes the window asks the user through; tests answer them instead.
#pragma once

#include <QString>

#include <optional>

class QPrinter;
class QWidget;

namespace vulo::ui {

// The file dialogs' list of file types: key files alone when saving, and beside them all files when
// opening, since a received file may have lost its ending on the way.
QString saveFileTypes();
QString openFileTypes();

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // The full path the user chose, or nothing when the dialog was cancelled.
    virtual std::optional<QString> chooseSaveFileName(QWidget* parent, const QString& proposedName,
                                                      const QString& filter) = 0;
    // The full path of the file the user chose to open, or nothing when the dialog was cancelled.
    virtual std::optional<QString> chooseOpenFileName(QWidget* parent, const QString& filter) = 0;
    // True only for "&Ja"; "&Nein", Esc and closing the box are a no.
    virtual bool confirmOverwrite(QWidget* parent, const QString& question) = 0;
    // The same for giving up a table that was never saved; "&Nein" is the default here.
    virtual bool confirmDiscard(QWidget* parent, const QString& question) = 0;
    virtual void showInformation(QWidget* parent, const QString& text) = 0;
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // Lets the user set up `printer`; false when the dialog was cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

// The real dialogs of the toolkit.
class QtUserDialogs final : public UserDialogs {
public:
    std::optional<QString> chooseSaveFileName(QWidget* parent, const QString& proposedName,
                                              const QString& filter) override;
    std::optional<QString> chooseOpenFileName(QWidget* parent, const QString& filter) override;
    bool confirmOverwrite(QWidget* parent, const QString& question) override;
    bool confirmDiscard(QWidget* parent, const QString& question) override;
    void showInformation(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
};

} // namespace vulo::ui
