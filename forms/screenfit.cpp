#include "forms/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace screenfit {

namespace {

// The frame round a shown window: the window system's title bar and edges,
// which a dialog opened over it gets as well.
QMargins frameOf(const QWidget *window) {
  if (!window->isVisible()) return QMargins();
  const QRect frame = window->frameGeometry(), inside = window->geometry();
  return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                  frame.bottom() - inside.bottom());
}

class FileDialogFit : public QObject {
 public:
  // A show event reaches the application's filters before the dialog's own
  // showEvent, which centres it over its parent and keeps it on the screen
  // when its size allows.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show) {
      auto *dialog = qobject_cast<QFileDialog *>(watched);
      if (dialog && dialog->isWindow()) fitToAvailableArea(dialog);
    }
    return false;
  }
};

}  // namespace

void fitToAvailableArea(QWidget *window) {
  const QWidget *anchor = window->parentWidget() ? window->parentWidget()->window() : window;
  QScreen *screen = anchor->screen();
  if (!screen) return;
  const QMargins frame = frameOf(anchor);
  const QRect room = screen->availableGeometry();
  const QRect inside = room.marginsRemoved(frame);
  if (inside.isEmpty()) return;
  const QSize opening = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
  const QSize size = opening.boundedTo(inside.size()).expandedTo(window->minimumSize());
  if (size != window->size()) window->resize(size);
  // Centred over its parent, inside the area with its whole frame: a top-level
  // window's position is its frame's. (A dialog that places itself counts
  // one side of the frame only, and at a width that just fits it stood a
  // pixel over the right and the bottom edge.)
  const QSize outer = size.grownBy(frame);
  const QRect over = anchor != window && anchor->isVisible() ? anchor->frameGeometry() : room;
  const int x = std::max(room.left(), std::min(over.center().x() - outer.width() / 2, room.right() + 1 - outer.width()));
  const int y = std::max(room.top(), std::min(over.center().y() - outer.height() / 2, room.bottom() + 1 - outer.height()));
  window->move(x, y);
}

void fitFileDialogsAsTheyShow() {
  static QPointer<FileDialogFit> fit;
  if (fit || !qApp) return;
  fit = new FileDialogFit;
  fit->setParent(qApp);
  qApp->installEventFilter(fit);
}

}  // namespace screenfit
