// The dialogs and message boxes the window asks the user through; tests answer them instead.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace vulo::ui {

// The file dialogs' list of file types: key files alone when saving, and beside them all files when
// opening, since a received file may have lost its ending on the way.
QString saveFileTypes();
QString openFileTypes();
// The save dialog's list of file types for a decode index.
QString indexFileTypes();
// The save dialog's list of file types for a message's words.
QString messageFileTypes();

// What the user says before a table that was never saved goes: save it first, give it up, or keep it and
// leave everything as it is.
enum class DiscardAnswer { Save, Discard, Cancel };

// A place in the table as the user gave it: Seite, Zeile and Spalte, each a number as typed, whether or not
// the table has it.
struct AskedPlace {
    int page = 1;
    int row = 1;
    int column = 1;
};

// Seite, Zeile and Spalte as typed into "Gehe zu Stelle", before they are checked.
struct TypedPlace {
    QString page;
    QString row;
    QString column;
};

// Why fields as typed give no place: the sentence to show and say, and the field to correct there (0 for
// Seite to 2 for Spalte).
struct PlaceRefusal {
    QString sentence;
    int field = 0;
};
using PlaceCheck = std::function<std::optional<PlaceRefusal>(const TypedPlace&)>;

// A box that says the window is waiting, standing until it is destroyed.
class WaitingBox {
public:
    virtual ~WaitingBox() = default;
};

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
    // Before a table that was never saved is given up: "&Speichern" (the default), "&Verwerfen" or
    // "Abbrechen"; Esc and closing the box are "Abbrechen".
    virtual DiscardAnswer askBeforeDiscarding(QWidget* parent, const QString& question) = 0;
    virtual void showInformation(QWidget* parent, const QString& text) = 0;
    virtual void showError(QWidget* parent, const QString& text) = 0;
    // Lets the user set up `printer`; false when the dialog was cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // "Gehe zu Stelle": Seite, Zeile and Spalte, starting from `proposed`, as `check` accepts them; what it
    // refuses is said in the dialog, which stays open with what was typed. Nothing when cancelled.
    virtual std::optional<AskedPlace> askPlace(QWidget* parent, const AskedPlace& proposed,
                                               const PlaceCheck& check) = 0;
    // Shows `text` with "Abbrechen" over `parent`, which keeps answering but takes no input, until the box
    // is destroyed. "Abbrechen" or Escape calls `stop` and says that the wait is being stopped.
    virtual std::unique_ptr<WaitingBox> showWaiting(QWidget* parent, const QString& text,
                                                    std::function<void()> stop) = 0;
    // A key file came in by another way than the file dialogs (the command line, a drop); their next
    // look starts in its folder.
    virtual void keyFileReceived(const QString& path) { (void)path; }
};

// The real dialogs of the toolkit.
class QtUserDialogs final : public UserDialogs {
public:
    std::optional<QString> chooseSaveFileName(QWidget* parent, const QString& proposedName,
                                              const QString& filter) override;
    std::optional<QString> chooseOpenFileName(QWidget* parent, const QString& filter) override;
    bool confirmOverwrite(QWidget* parent, const QString& question) override;
    DiscardAnswer askBeforeDiscarding(QWidget* parent, const QString& question) override;
    void showInformation(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    std::optional<AskedPlace> askPlace(QWidget* parent, const AskedPlace& proposed,
                                       const PlaceCheck& check) override;
    std::unique_ptr<WaitingBox> showWaiting(QWidget* parent, const QString& text,
                                            std::function<void()> stop) override;
    void keyFileReceived(const QString& path) override;

private:
    QString startFolder() const;

    QString m_lastFolder; // of the key file the user chose or received last; empty before the first
};

} // namespace vulo::ui
