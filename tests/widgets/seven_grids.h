/*
 * Builds a stacked window of four pages that holds seven MatrixUI grids, so that tests can inspect
 * or drive them as the main window would. The constructor first creates the pages and their
 * gapless layouts. It then makes each grid through make and places it on its page. Last, it
 * applies the settings for each grid: letter columns, shared top margins, header resizing, hidden
 * buttons, starting row selections and the three editors. Through Qt parentage the window owns the
 * pages and grids, so the struct cannot be copied; all gives index access in declaration order for
 * table-driven checks.
 */
#pragma once
// The seven grids of the main window, built as the main window form builds
// them and then configured as its controller configures them: object names,
// counts, selection modes, read-only columns and grids, margins, hidden
// buttons, header resizing off, the selected rows of the name lists, and
// the three grid editors that serve as input lines.

#include "widgets/matrixui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QString>
#include <QVBoxLayout>

struct SevenGrids {
  QStackedWidget window;
  // Page pointers are kept for layout; their order of addition below fixes their indices 0 to 3 in
  // window.
  QWidget *variablesPage, *vectorsPage, *matricesPage, *resultPage;
  MatrixUI *table4_1, *table5_1, *table5_2, *table6_1, *table6_2, *table7_1, *table7_2;
  QLineEdit *variablesInput, *vectorsInput, *matricesInput;

  SevenGrids() {
    variablesPage = new QWidget;
    vectorsPage = new QWidget;
    matricesPage = new QWidget;
    resultPage = new QWidget;
    // The order here sets the stack indices that setCurrentIndex uses: variables 0, vectors 1,
    // matrices 2, result 3.
    for (QWidget *p : {variablesPage, vectorsPage, matricesPage, resultPage}) window.addWidget(p);
    auto *v4 = new QVBoxLayout(variablesPage);
    auto *h5 = new QHBoxLayout(vectorsPage);
    auto *h6 = new QHBoxLayout(matricesPage);
    auto *v7 = new QVBoxLayout(resultPage);
    // The casts give the initializer list one element type, since it mixes vertical and horizontal
    // layouts.
    for (QBoxLayout *l : {static_cast<QBoxLayout *>(v4), static_cast<QBoxLayout *>(h5),
                          static_cast<QBoxLayout *>(h6), static_cast<QBoxLayout *>(v7)}) {
      l->setContentsMargins(0, 0, 0, 0);
      l->setSpacing(0);
    }

    // What the form builds.
    table4_1 = make(variablesPage, "table4_1", 26, 2, MatrixUI::SingleRow);
    table5_1 = make(vectorsPage, "table5_1", 26, 1, MatrixUI::SingleRow);
    table5_2 = make(vectorsPage, "table5_2", 0, 2, MatrixUI::Multi);
    table6_1 = make(matricesPage, "table6_1", 26, 1, MatrixUI::SingleRow);
    // The matrix element grid starts with no rows and no columns; its columns come only from its
    // column buttons.
    table6_2 = make(matricesPage, "table6_2", 0, 0, MatrixUI::Multi);
    table7_1 = make(resultPage, "table7_1", 0, 2, MatrixUI::Multi);
    table7_2 = make(resultPage, "table7_2", 0, 0, MatrixUI::Multi);
    // The two result grids can be neither edited nor focused.
    for (MatrixUI *t : {table7_1, table7_2}) {
      t->setReadOnly(true);
      t->setFocusPolicy(Qt::NoFocus);
    }
    // Minimum horizontally and Expanding vertically, so that beside its element grid the letter
    // list is not squeezed below its size hint and fills the page height.
    table5_1->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    table6_1->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    v4->addWidget(table4_1);
    h5->addWidget(table5_1);
    h5->addWidget(table5_2);
    h6->addWidget(table6_1);
    h6->addWidget(table6_2);
    v7->addWidget(table7_1);
    v7->addWidget(table7_2);

    // What the controller sets up.
    for (MatrixUI *t : {table4_1, table5_1, table6_1}) {
      // Column 0 of rows 0 to 25 gets 'A' + r, so row 0 is A and row 25 is Z.
      for (int r = 0; r < 26; ++r) t->setText(r, 0, QString(QChar('A' + r)));
      t->setLeftMargin(0);
      t->setColumnReadOnly(0, true);
    }
    // The element and result grids take the top margins of the name lists on the vectors and
    // matrices pages.
    table5_2->setTopMargin(table5_1->topMargin());
    table7_1->setTopMargin(table5_1->topMargin());
    table6_2->setTopMargin(table6_1->topMargin());
    table7_2->setTopMargin(table6_1->topMargin());
    // table7_2 is left out, so only its headers can still be resized.
    for (MatrixUI *t : {table4_1, table5_1, table5_2, table6_1, table6_2, table7_1}) {
      t->horizontalHeader()->setResizeEnabled(false);
      t->verticalHeader()->setResizeEnabled(false);
    }
    // table6_2 is left out and keeps its column buttons; every grid here loses them.
    for (MatrixUI *t : {table4_1, table5_1, table5_2, table6_1, table7_1, table7_2})
      t->showHControls(false);
    table7_1->showVControls(false);
    table7_2->showVControls(false);
    // By the letters set above, row 21 holds V and row 22 holds W.
    table5_1->selectRow(21);
    table6_1->selectRow(22);
    // The editors are created but never placed as cell widgets; qobject_cast yields null if an
    // editor is not a QLineEdit.
    variablesInput = qobject_cast<QLineEdit *>(table4_1->createEditor(0, 1, false));
    vectorsInput = qobject_cast<QLineEdit *>(table5_2->createEditor(0, 0, false));
    matricesInput = qobject_cast<QLineEdit *>(table6_2->createEditor(0, 0, false));

    window.resize(576, 400);
  }

  SevenGrids(const SevenGrids &) = delete;
  SevenGrids &operator=(const SevenGrids &) = delete;

  // i must lie in 0 to 6; the order matches the test tables that loop over all seven grids.
  MatrixUI *all(int i) const {
    MatrixUI *grids[] = {table4_1, table5_1, table5_2, table6_1, table6_2, table7_1, table7_2};
    return grids[i];
  }

 private:
  // For Multi no selection mode is set, so those grids keep the mode MatrixUI starts with, which
  // the tests expect to be Multi.
  static MatrixUI *make(QWidget *page, const char *name, int rows, int cols,
                        MatrixUI::SelectionMode mode) {
    auto *t = new MatrixUI(page, name);
    t->setFrameShape(QFrame::NoFrame);
    t->setFocusStyle(MatrixUI::FollowStyle);
    t->setNumRows(rows);
    t->setNumCols(cols);
    if (mode != MatrixUI::Multi) t->setSelectionMode(mode);
    return t;
  }
};
