#pragma once
// Helpers for the spin box tests: wheel events delivered as the window
// system delivers them (spontaneous, so that they travel from the widget
// under the pointer to its parents), and typing into an editor.

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/QSpontaneKeyEvent>
#include <QtTest/QTest>

inline void turnWheel(QWidget *target, int delta) {
  const QPoint pos = target->rect().center();
  QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  // sendEvent would clear the spontaneous flag, as QTest knows.
  qApp->notify(target, &event);
}

// Replaces the editor's text by typing: select all, then the keys.
inline void typeText(QLineEdit *editor, const QString &text) {
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, text);
}
