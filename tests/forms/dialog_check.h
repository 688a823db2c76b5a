#pragma once
// Helpers shared by the dialog tests: the program's font, running a dialog
// with an answer, the ways a dialog ends, the focus chain, and checks of a
// rendered layout.

#include "forms/formfonts.h"
#include "tests/widgets/qt_print.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

namespace dialogcheck {

// The program's font: Tahoma 8 points, which stands for the system's
// sans-serif face here.
inline void useProgramFont() {
  substituteFormFonts();
  QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
}

// Shows the dialog as the active window, so that shortcuts reach it.
inline void showActive(QDialog &dialog) {
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  QCoreApplication::processEvents();
}

// Runs the dialog modally; `answer` runs inside its event loop.
inline int runWith(QDialog &dialog, const std::function<void()> &answer) {
  QTimer::singleShot(0, &dialog, [&dialog, answer] {
    QApplication::setActiveWindow(&dialog);
    answer();
    // Whatever the answer did not end, the test does.
    QTimer::singleShot(0, &dialog, [&dialog] {
      if (dialog.isVisible()) dialog.done(-1);
    });
  });
  return dialog.exec();
}

// A key press and release at the widget that has the focus in the dialog.
inline void pressKey(QDialog &dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget *target = dialog.focusWidget();
  QTest::keyClick(target ? target : &dialog, key, modifiers);
}

// Alt and a letter; a button reached by its shortcut clicks itself a moment
// later (it shows itself pressed first), so the time passes here.
inline void pressShortcut(QDialog &dialog, Qt::Key key) {
  pressKey(dialog, key, Qt::AltModifier);
  QTest::qWait(250);
}

// The widgets of `names` in the order the focus chain visits them from the
// first of them, each reached through itself or a part of it (a spin box's
// editor); a tab widget is reached through its tab bar only.
inline QStringList focusOrder(QWidget *first, const QStringList &names) {
  QStringList seen;
  QWidget *w = first;
  for (int guard = 0; guard < 1000; ++guard) {
    for (QWidget *p = w; p; p = p->parentWidget()) {
      // A tab widget holds the pages: what lies in it is not the tab bar.
      if (p != w && qobject_cast<QTabWidget *>(p)) break;
      if (names.contains(p->objectName())) {
        if (seen.isEmpty() || seen.last() != p->objectName()) seen << p->objectName();
        break;
      }
    }
    w = w->nextInFocusChain();
    if (w == first) break;
  }
  return seen;
}

// Every visible caption-bearing widget is at least as large as its content
// needs, so no caption is clipped.
inline void expectCaptionsFit(QWidget *root, const QString &where) {
  for (QWidget *w : root->findChildren<QWidget *>()) {
    if (!w->isVisible()) continue;
    const bool caption = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
                         qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
    if (!caption) continue;
    if (auto *label = qobject_cast<QLabel *>(w); label && (label->wordWrap() || label->hasScaledContents()))
      continue;
    const QSize need = w->minimumSizeHint();
    EXPECT_GE(w->width(), need.width()) << qPrintable(where) << ": " << qPrintable(w->objectName());
    EXPECT_GE(w->height(), need.height()) << qPrintable(where) << ": " << qPrintable(w->objectName());
  }
}

// No two visible widgets laid out side by side in one parent overlap.
inline void expectNoOverlap(QWidget *root, const QString &where) {
  QList<QWidget *> parents = root->findChildren<QWidget *>();
  parents.prepend(root);
  for (QWidget *parent : parents) {
    if (!parent->isVisible() || !parent->layout()) continue;
    QList<QWidget *> kids;
    for (QObject *o : parent->children()) {
      auto *w = qobject_cast<QWidget *>(o);
      if (w && w->isVisible() && !w->isWindow()) kids << w;
    }
    for (int i = 0; i < kids.size(); ++i)
      for (int j = i + 1; j < kids.size(); ++j)
        EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
            << qPrintable(where) << ": " << qPrintable(kids[i]->objectName()) << " and "
            << qPrintable(kids[j]->objectName());
    for (QWidget *w : kids)
      EXPECT_TRUE(parent->rect().contains(w->geometry()))
          << qPrintable(where) << ": " << qPrintable(w->objectName()) << " leaves "
          << qPrintable(parent->objectName());
  }
}

// Shows each page of the tab widget (or the dialog once without one),
// checks it and saves it as <name>-<page>.png beside the test program.
inline void renderPages(QDialog &dialog, QTabWidget *tabs, const QString &name) {
  dialog.show();
  QCoreApplication::processEvents();
  const int pages = tabs ? tabs->count() : 1;
  for (int i = 0; i < pages; ++i) {
    if (tabs) tabs->setCurrentIndex(i);
    QCoreApplication::processEvents();
    const QString where =
        tabs ? QStringLiteral("%1-%2").arg(name, tabs->widget(i)->objectName()) : name;
    expectCaptionsFit(&dialog, where);
    expectNoOverlap(&dialog, where);
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(where + ".png");
    EXPECT_TRUE(dialog.grab().save(file)) << qPrintable(file);
  }
  if (tabs) tabs->setCurrentIndex(0);
}

// The dialog takes the size its contents ask for and cannot be resized.
inline void expectFixedSize(QDialog &dialog) {
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
  EXPECT_EQ(dialog.size(), dialog.sizeHint());
  EXPECT_FALSE(dialog.isSizeGripEnabled());
  const QSize before = dialog.size();
  dialog.resize(before + QSize(100, 100));
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.size(), before);
}

// A way of ending a dialog that runWith runs: what the test does and the
// result exec() returns (-1: the dialog is still open).
template <class Dialog>
struct Ending {
  const char *name;
  std::function<void(Dialog &)> act;
  int result;
};

// Runs each way on a dialog of its own: first the ways that every dialog
// with OK and Cancel shares (Enter and OK accept; Escape, Cancel and closing
// reject; Alt+O and Alt+C do nothing, since the form gives both buttons the
// empty shortcut, but Alt+O accepts once OK has its mnemonic back), then the
// dialog's own.
template <class Dialog>
void expectEndings(std::initializer_list<Ending<Dialog>> own) {
  std::vector<Ending<Dialog>> cases = {
      {"Enter", [](Dialog &d) { pressKey(d, Qt::Key_Return); }, QDialog::Accepted},
      {"OK", [](Dialog &d) { QTest::mouseClick(d.buttonOk, Qt::LeftButton); }, QDialog::Accepted},
      {"Escape", [](Dialog &d) { pressKey(d, Qt::Key_Escape); }, QDialog::Rejected},
      {"Cancel", [](Dialog &d) { QTest::mouseClick(d.buttonCancel, Qt::LeftButton); },
       QDialog::Rejected},
      {"close", [](Dialog &d) { d.close(); }, QDialog::Rejected},
      {"Alt+O", [](Dialog &d) { pressShortcut(d, Qt::Key_O); }, -1},
      {"Alt+C", [](Dialog &d) { pressShortcut(d, Qt::Key_C); }, -1},
      {"Alt+O with the mnemonic given back",
       [](Dialog &d) {
         d.buttonOk->setShortcut(QKeySequence::mnemonic(d.buttonOk->text()));
         pressShortcut(d, Qt::Key_O);
       },
       QDialog::Accepted},
  };
  cases.insert(cases.end(), own);
  for (const Ending<Dialog> &c : cases) {
    Dialog d;
    EXPECT_EQ(runWith(d, [&] { c.act(d); }), c.result) << c.name;
  }
}

}  // namespace dialogcheck
