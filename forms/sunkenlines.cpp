/*
 * Takes over the painting of a dialog's plain sunken horizontal line frames:
 * paintSunkenLinesAsRows installs one shared SunkenLine filter on each, whose paint handler draws
 * the two rows and swallows the event.
 */
#include "forms/sunkenlines.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QWidget>

namespace {

class SunkenLine : public QObject {
 public:
  explicit SunkenLine(QObject *parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Paint) return false;
    auto *frame = static_cast<QFrame *>(watched);
    QPainter painter(frame);
    const QRect r = frame->rect();
    // The dark row stands just above the middle and the light one under it: a frame 3 pixels high
    // at top 0 gets rows 0 and 1.
    const int y = r.top() + r.height() / 2 - 1;
    painter.fillRect(QRect(r.left(), y, r.width(), 1), frame->palette().color(QPalette::Dark));
    painter.fillRect(QRect(r.left(), y + 1, r.width() - 1, 1), frame->palette().color(QPalette::Light));
    // Handled, so the frame's own painting is skipped.
    return true;
  }
};

}  // namespace

void paintSunkenLinesAsRows(QWidget *dialog) {
  SunkenLine *painter = nullptr;
  for (QFrame *frame : dialog->findChildren<QFrame *>()) {
    // Only the plain line: the rows stand for the style's drawing of it alone.
    if (frame->frameShape() != QFrame::HLine || frame->frameShadow() != QFrame::Sunken ||
        frame->lineWidth() != 1 || frame->midLineWidth() != 0)
      continue;
    // Made on the first match only and owned by the dialog.
    if (!painter) painter = new SunkenLine(dialog);
    frame->installEventFilter(painter);
  }
}
