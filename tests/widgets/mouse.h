#pragma once
// Mouse helpers for widget tests. QTest's own mouseMove only moves the
// cursor and its mouseDClick sends a lone double-click event; a drag needs
// moves with the button held, and a double click arrives after a press and
// a release, as a window system delivers them.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace testmouse {

inline void press(QWidget *w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButton b = Qt::LeftButton) {
  QTest::mousePress(w, b, mods, p);
}

inline void release(QWidget *w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseRelease(w, b, mods, p);
}

inline void drag(QWidget *w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 Qt::MouseButtons held = Qt::LeftButton) {
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, held, mods);
  QApplication::sendEvent(w, &e);
}

inline void hover(QWidget *w, QPoint p) { drag(w, p, Qt::NoModifier, Qt::NoButton); }

inline void click(QWidget *w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  press(w, p, mods);
  release(w, p, mods);
}

inline void doubleClick(QWidget *w, QPoint p) {
  press(w, p);
  release(w, p);
  QMouseEvent e(QEvent::MouseButtonDblClick, p, w->mapToGlobal(p), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  release(w, p);
}

}  // namespace testmouse
