// The scroll view's coordinate bookkeeping: the scroll bars hold the contents
// position, so the view keeps only the contents size and the margins.

#include "widgets/scrollview.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

// Each arrow click scrolls 20 pixels. The first ranges are computed with a contents size of 0, so
// both bars stay at 0..0 until resizeContents; without mouse tracking, move events arrive only
// while a button is held.
ScrollView::ScrollView(QWidget *parent) : QAbstractScrollArea(parent) {
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  viewport()->setMouseTracking(false);
  updateScrollBars();
}

ScrollView::~ScrollView() = default;

// The contents position is the scroll bar value, so it stays within 0..max(0, contents size minus
// viewport size) as updateScrollBars sets the ranges.
int ScrollView::contentsX() const { return horizontalScrollBar()->value(); }
int ScrollView::contentsY() const { return verticalScrollBar()->value(); }
int ScrollView::visibleWidth() const { return viewport()->width(); }
int ScrollView::visibleHeight() const { return viewport()->height(); }

// Negative sizes become 0, and an unchanged size returns before any scroll bar or repaint work.
void ScrollView::resizeContents(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == contentsW && h == contentsH) return;
  const int oldW = contentsW;
  const int oldH = contentsH;
  contentsW = w;
  contentsH = h;
  updateScrollBars();
  // The strips that appeared or vanished must be painted again.
  if (w != oldW) {
    // Example: the width grows from 300 to 500, so x is 300 and a strip 200 wide, one viewport
    // high at the current top, is updated; updateContents drops the part outside the viewport.
    const int x = std::min(w, oldW);
    updateContents(x, contentsY(), std::max(w, oldW) - x, visibleHeight());
  }
  if (h != oldH) {
    const int y = std::min(h, oldH);
    updateContents(contentsX(), y, visibleWidth(), std::max(h, oldH) - y);
  }
}

// QScrollBar::setValue clamps to the bar's range, so a position past the contents is pulled back;
// a changed value makes the scroll area call scrollContentsBy.
void ScrollView::setContentsPos(int x, int y) {
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

void ScrollView::scrollBy(int dx, int dy) { setContentsPos(contentsX() + dx, contentsY() + dy); }

void ScrollView::ensureVisible(int x, int y, int xmargin, int ymargin) {
  const int pw = visibleWidth();
  const int ph = visibleHeight();
  // cx and cy are the negated contents position, that is, where the contents origin sits in
  // viewport coordinates.
  int cx = -contentsX();
  int cy = -contentsY();
  const int cw = contentsW;
  const int ch = contentsH;
  // A margin larger than half the viewport is cut to half: a viewport 80 wide with xmargin 50 uses
  // 40.
  if (pw < xmargin * 2) xmargin = pw / 2;
  if (ph < ymargin * 2) ymargin = ph / 2;
  // When the contents fit on an axis, that axis goes back to position 0 with no margin.
  if (cw <= pw) {
    xmargin = 0;
    cx = 0;
  }
  if (ch <= ph) {
    ymargin = 0;
    cy = 0;
  }
  // Example: viewport 200 wide at position 0, xmargin 50, x 300; 300 is at least 0 + 200 - 50, so
  // cx becomes -300 + 150 = -150, scrolling to 150 and leaving x 50 pixels from the right edge.
  if (x < -cx + xmargin)
    cx = -x + xmargin;
  else if (x >= -cx + pw - xmargin)
    cx = -x + pw - xmargin;
  if (y < -cy + ymargin)
    cy = -y + ymargin;
  else if (y >= -cy + ph - ymargin)
    cy = -y + ph - ymargin;
  // Keeps the position between 0 and contents width minus viewport width, so nothing past the
  // contents comes into view.
  if (cx > 0)
    cx = 0;
  else if (cx < pw - cw && cw > pw)
    cx = pw - cw;
  if (cy > 0)
    cy = 0;
  else if (cy < ph - ch && ch > ph)
    cy = ph - ch;
  setContentsPos(-cx, -cy);
}

// An unchanged set returns early; otherwise the viewport is inset by the margins and the scroll
// bar ranges are recomputed from the viewport's current size.
void ScrollView::setMargins(int left, int top, int right, int bottom) {
  if (left == marginLeft && top == marginTop && right == marginRight && bottom == marginBottom)
    return;
  marginLeft = left;
  marginTop = top;
  marginRight = right;
  marginBottom = bottom;
  setViewportMargins(left, top, right, bottom);
  updateScrollBars();
}

// A null child is ignored. A child is reparented to the viewport so that viewport()->scroll moves
// it together with the pixels.
void ScrollView::addChild(QWidget *child, int x, int y) {
  if (!child) return;
  if (child->parentWidget() != viewport()) child->setParent(viewport());
  moveChild(child, x, y);
}

// The contents position of a child is kept only in its geometry, as viewport position plus
// contents position; childX and childY undo this, and give 0 for a null child.
void ScrollView::moveChild(QWidget *child, int x, int y) {
  if (child) child->move(x - contentsX(), y - contentsY());
}

int ScrollView::childX(QWidget *child) const { return child ? child->x() + contentsX() : 0; }
int ScrollView::childY(QWidget *child) const { return child ? child->y() + contentsY() : 0; }

QPoint ScrollView::contentsToViewport(const QPoint &p) const {
  return QPoint(p.x() - contentsX(), p.y() - contentsY());
}

QPoint ScrollView::viewportToContents(const QPoint &p) const {
  return QPoint(p.x() + contentsX(), p.y() + contentsY());
}

// Example: the viewport shows x 100..300 and r spans x 250..350; v spans 250..300 and is updated
// at viewport x 150, width 50.
void ScrollView::updateContents(const QRect &r) {
  // Only the part inside the viewport matters; asking for the rest would
  // cost a region operation per call on large grids for nothing.
  const QRect v = QRect(contentsX(), contentsY(), visibleWidth(), visibleHeight()).intersected(r);
  if (v.isEmpty()) return;
  viewport()->update(v.translated(-contentsX(), -contentsY()));
}

void ScrollView::updateContents() { viewport()->update(); }

// Unlike updateContents, repaint paints before returning.
void ScrollView::repaintContents(const QRect &r) {
  const QRect v = QRect(contentsX(), contentsY(), visibleWidth(), visibleHeight()).intersected(r);
  if (v.isEmpty()) return;
  viewport()->repaint(v.translated(-contentsX(), -contentsY()));
}

void ScrollView::repaintContents() { viewport()->repaint(); }

// Frame, contents and margins, held between 12x8 and 36x24 font heights: with a font height of 15,
// between 180x120 and 540x360.
QSize ScrollView::sizeHint() const {
  const int f = 2 * frameWidth();
  const int h = fontMetrics().height();
  QSize sz(f + contentsW + marginLeft + marginRight, f + contentsH + marginTop + marginBottom);
  return sz.expandedTo(QSize(12 * h, 8 * h)).boundedTo(QSize(36 * h, 24 * h));
}

// Paints nothing by default; the contents handlers below ignore their events, and viewportEvent
// copies that state back onto the original event.
void ScrollView::drawContents(QPainter *, int, int, int, int) {}

void ScrollView::contentsMousePressEvent(QMouseEvent *e) { e->ignore(); }
void ScrollView::contentsMouseReleaseEvent(QMouseEvent *e) { e->ignore(); }
void ScrollView::contentsMouseDoubleClickEvent(QMouseEvent *e) { e->ignore(); }
void ScrollView::contentsMouseMoveEvent(QMouseEvent *e) { e->ignore(); }
void ScrollView::contentsContextMenuEvent(QContextMenuEvent *e) { e->ignore(); }
void ScrollView::contentsDragEnterEvent(QDragEnterEvent *e) { e->ignore(); }
void ScrollView::contentsDragMoveEvent(QDragMoveEvent *e) { e->ignore(); }
void ScrollView::contentsDragLeaveEvent(QDragLeaveEvent *) {}
void ScrollView::contentsDropEvent(QDropEvent *e) { e->ignore(); }
// Called after the scroll bars were updated for the new viewport size.
void ScrollView::viewportResizeEvent(QResizeEvent *) {}

// Paints of the widget itself, not the viewport, go through the virtual paintEvent, whose default
// hands them back to the base's event handling.
bool ScrollView::event(QEvent *e) {
  if (e->type() == QEvent::Paint) {
    paintEvent(static_cast<QPaintEvent *>(e));
    return true;
  }
  return QAbstractScrollArea::event(e);
}

void ScrollView::paintEvent(QPaintEvent *e) {
  // The base paints the frame and the corner between the scroll bars.
  QAbstractScrollArea::event(e);
}

namespace {
// Hands a drag or drop event to a contents handler as a copy in contents
// coordinates that starts ignored, and the handler's answer back.
template <class Event, class Handler>
void forwardDrop(QEvent *e, const QPoint &offset, Handler handle) {
  // The copy keeps actions, data, buttons and modifiers and shifts only the position. Because it
  // starts ignored, a handler must accept explicitly; its drop action and acceptance are then
  // written back to the original.
  auto *d = static_cast<QDropEvent *>(e);
  Event ce(d->pos() + offset, d->possibleActions(), d->mimeData(), d->mouseButtons(),
           d->keyboardModifiers());
  ce.ignore();
  handle(&ce);
  d->setDropAction(ce.dropAction());
  d->setAccepted(ce.isAccepted());
}
}  // namespace

bool ScrollView::viewportEvent(QEvent *e) {
  // Viewport coordinates become contents coordinates by adding the contents position.
  const QPoint offset(contentsX(), contentsY());
  switch (e->type()) {
    // The clip is set before the translation, so it is in viewport coordinates. Example: at
    // position (0, 200), a dirty rect (0, 0, 100, 50) leads to drawContents(p, 0, 200, 100, 50).
    case QEvent::Paint: {
      const QRect r = static_cast<QPaintEvent *>(e)->rect();
      QPainter p(viewport());
      p.setClipRect(r);
      p.translate(-offset);
      drawContents(&p, r.x() + offset.x(), r.y() + offset.y(), r.width(), r.height());
      return true;
    }
    // Returning false lets the viewport widget handle the resize as well.
    case QEvent::Resize:
      updateScrollBars();
      viewportResizeEvent(static_cast<QResizeEvent *>(e));
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto *m = static_cast<QMouseEvent *>(e);
      // Only the local position is shifted; window and screen positions, buttons, modifiers,
      // source and timestamp are kept. The copy starts accepted, so a handler that does nothing
      // accepts, while the default handlers ignore.
      QMouseEvent ce(m->type(), m->localPos() + offset, m->windowPos(), m->screenPos(), m->button(),
                     m->buttons(), m->modifiers(), m->source());
      ce.setTimestamp(m->timestamp());
      ce.accept();
      if (e->type() == QEvent::MouseButtonPress)
        contentsMousePressEvent(&ce);
      else if (e->type() == QEvent::MouseButtonRelease)
        contentsMouseReleaseEvent(&ce);
      else if (e->type() == QEvent::MouseButtonDblClick)
        contentsMouseDoubleClickEvent(&ce);
      else
        contentsMouseMoveEvent(&ce);
      // The handler's decision goes back onto the original event, and returning true ends the base
      // scroll area's handling.
      e->setAccepted(ce.isAccepted());
      return true;
    }
    case QEvent::ContextMenu: {
      auto *c = static_cast<QContextMenuEvent *>(e);
      QContextMenuEvent ce(c->reason(), c->pos() + offset, c->globalPos(), c->modifiers());
      ce.accept();
      contentsContextMenuEvent(&ce);
      e->setAccepted(ce.isAccepted());
      return true;
    }
    case QEvent::DragEnter:
      forwardDrop<QDragEnterEvent>(e, offset,
                                   [this](QDragEnterEvent *ce) { contentsDragEnterEvent(ce); });
      return true;
    case QEvent::DragMove:
      forwardDrop<QDragMoveEvent>(e, offset,
                                  [this](QDragMoveEvent *ce) { contentsDragMoveEvent(ce); });
      return true;
    case QEvent::DragLeave:
      // A drag leave has no position and is passed on unchanged.
      contentsDragLeaveEvent(static_cast<QDragLeaveEvent *>(e));
      return true;
    case QEvent::Drop:
      forwardDrop<QDropEvent>(e, offset, [this](QDropEvent *ce) { contentsDropEvent(ce); });
      return true;
    default:
      return QAbstractScrollArea::viewportEvent(e);
  }
}

// Called after a scroll bar value changed; viewport()->scroll also moves the child widgets, so
// those placed with addChild keep their contents positions without moveChild.
void ScrollView::scrollContentsBy(int dx, int dy) {
  // Moves the pixels and the child widgets together; only the uncovered
  // strip is painted anew.
  viewport()->scroll(dx, dy);
}

// Example: contents 1000 high in a viewport 300 high give the range 0..700 and a page step of 300.
// The range never goes below 0, and the page step is at least 1 for an empty viewport.
void ScrollView::updateScrollBars() {
  const QSize v = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, contentsW - v.width()));
  horizontalScrollBar()->setPageStep(std::max(1, v.width()));
  verticalScrollBar()->setRange(0, std::max(0, contentsH - v.height()));
  verticalScrollBar()->setPageStep(std::max(1, v.height()));
}
