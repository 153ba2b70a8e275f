// Moving and, where it must, shrinking the window to lie wholly on its screen.
#include "ui/window/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace vulo::ui {

namespace {

// How far to move the span low..high to lie within areaLow..areaHigh: back from the far edge if it sticks
// out there, but never past the near edge, which wins when the span is longer than the area.
int shiftInto(int low, int high, int areaLow, int areaHigh) {
    return std::max(std::min(0, areaHigh - high), areaLow - low);
}

} // namespace

ScreenFit::ScreenFit(QWidget& window, QSize designedSize)
    : QObject(&window)
    , m_window(window)
    , m_designedSize(designedSize) {
    window.installEventFilter(this);
}

// The window manager frames the window after it is shown, passing it through places relative to its new
// frame on the way, and may tell the frame's size with no move at all. So look again whenever the window is
// moved, painted or activated, until it stands framed where it was shown: its client where it was, or, for a
// window placed by its frame as a fitted one is, its frame there. Then the frame counts too. Later moves are
// the user's own and are left alone.
bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &m_window) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::Show) {
        fit();
        if (m_window.frameGeometry() == m_window.geometry()) {
            m_placedUnframed = m_window.geometry().topLeft();
        }
        return false;
    }
    const bool mayBeFramed = type == QEvent::Move || type == QEvent::Paint || type == QEvent::WindowActivate;
    const bool whereShown = m_placedUnframed && (m_window.geometry().topLeft() == *m_placedUnframed ||
                                                 m_window.frameGeometry().topLeft() == *m_placedUnframed);
    if (mayBeFramed && whereShown && m_window.frameGeometry() != m_window.geometry()) {
        m_placedUnframed.reset();
        fit();
    }
    return false;
}

void ScreenFit::fit() {
    const QScreen* holder = QGuiApplication::screenAt(m_window.geometry().center());
    if (holder == nullptr) {
        holder = m_window.screen();
    }
    const QRect area = holder->availableGeometry();
    const QRect client = m_window.geometry();
    const QRect framed = m_window.frameGeometry();
    QMargins frame(client.left() - framed.left(), client.top() - framed.top(),
                   framed.right() - client.right(), framed.bottom() - client.bottom());
    if (frame.isNull()) {
        if (area.contains(QRect(client.topLeft(), m_designedSize))) {
            return;
        }
        // A window that is moved anyway may as well have room for a frame; one that fits is checked again
        // once its frame is known.
        frame = QMargins(8, 32, 8, 8);
    }
    const QSize fitting = m_designedSize.boundedTo(area.marginsRemoved(frame).size());
    if (fitting == m_designedSize) {
        m_window.setFixedSize(m_designedSize);
    } else {
        m_window.setMinimumSize(fitting.boundedTo(QSize(240, 160)));
        m_window.setMaximumSize(m_designedSize);
        m_window.resize(fitting);
    }
    const QRect outer = QRect(client.topLeft(), fitting).marginsAdded(frame);
    const QPoint shift(shiftInto(outer.left(), outer.right(), area.left(), area.right()),
                       shiftInto(outer.top(), outer.bottom(), area.top(), area.bottom()));
    if (!shift.isNull()) {
        // A window's position is its frame's, the assumed one too, until the window manager draws it.
        m_window.move(outer.topLeft() + shift);
    }
}

void fitAroundCanvas(QWidget& window, QWidget& canvas, QPoint designedPlace) {
    const QRect extent = canvas.childrenRect();
    const QSize designedSize(extent.x() + extent.width(), extent.y() + extent.height());
    canvas.setFixedSize(designedSize);
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidget(&canvas);
    auto* wholeWindow = new QVBoxLayout(&window);
    wholeWindow->setContentsMargins(0, 0, 0, 0);
    wholeWindow->addWidget(scroller);
    window.setFixedSize(designedSize);
    window.move(designedPlace);
    // Fitted before it is first shown, so that it never appears off the screen; again once framed.
    (new ScreenFit(window, designedSize))->fit();
    // One being clicked is in view already, and scrolling between press and release would lose the click.
    QObject::connect(qApp, &QApplication::focusChanged, scroller,
                     [scroller, &canvas](QWidget*, QWidget* now) {
                         if (now != nullptr && canvas.isAncestorOf(now) &&
                             QGuiApplication::mouseButtons() == Qt::NoButton) {
                             scroller->ensureWidgetVisible(now, 8, 8);
                         }
                     });
}

} // namespace vulo::ui
