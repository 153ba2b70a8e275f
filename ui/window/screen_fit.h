// Keeping the window wholly on the screen that holds it, its frame included.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;

namespace vulo::ui {

// The designed place can leave part of the window off a small or scaled screen. This moves the window just
// enough to show all of it, frame included, on the screen that holds it. Where even the designed size does
// not fit, the window shrinks to the screen (it scrolls over its controls) and the user may size it up to
// the design. It watches the window until the window manager's frame around it is known.
class ScreenFit final : public QObject {
public:
    ScreenFit(QWidget& window, QSize designedSize);

    // Fits the window as far as its frame is known; a frame not drawn yet is assumed generously.
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    QSize m_designedSize;
    // Where the window was shown, until the window manager's frame around it is known: the frame's edges
    // must fit on the screen too.
    std::optional<QPoint> m_placedUnframed;
};

// Makes `window` fit itself around the controls on `canvas` (the pane's bottom and the save button's right
// edge) and places it at `designedPlace`, on the screen. A window smaller than that scrolls over the canvas,
// and a control reached by Tab or given the focus comes into view.
void fitAroundCanvas(QWidget& window, QWidget& canvas, QPoint designedPlace);

} // namespace vulo::ui
