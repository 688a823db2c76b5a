// The controller's contract with the grids, on the seven grids of the main
// window: an edit reports valueChanged while the edited row is still
// current, before currentChanged; a name list's currentChanged may refill
// an element grid; the row buttons report what they added or removed.

#include "tests/widgets/seven_grids.h"
#include "tests/widgets/qt_print.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.window));
  }

  void showPage(int page, MatrixUI *focus) {
    g.window.setCurrentIndex(page);
    QApplication::processEvents();
    focus->activateWindow();
    focus->setFocus();
  }

  QPoint centre(MatrixUI *t, int row, int col) {
    return t->contentsToViewport(t->cellGeometry(row, col).center());
  }

  void click(MatrixUI *t, int row, int col) {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, centre(t, row, col));
  }

  QWidget *editorOf(MatrixUI *t) { return t->cellWidget(t->currEditRow(), t->currEditCol()); }

  // Types into the grid: the first key opens the editor, the rest go to it.
  void typeInto(MatrixUI *t, const QString &text) {
    QTest::keyClicks(t, text.left(1));
    ASSERT_NE(editorOf(t), nullptr);
    QTest::keyClicks(editorOf(t), text.mid(1));
  }

  // The vector statement the controller builds from the element grid.
  std::string vectorStatement() {
    const QString letter = g.table5_1->text(g.table5_1->currentRow(), 0);
    QString s = letter + " = ";
    if (g.table5_2->numRows() == 0) return (s + "0").toStdString();
    s += "[";
    for (int r = 0; r < g.table5_2->numRows(); ++r) {
      if (r) s += ", ";
      s += g.table5_2->text(r, 0);
      if (g.table5_2->text(r, 1) != "1") s += " {" + g.table5_2->text(r, 1) + "}";
    }
    return (s + "]").toStdString();
  }

  // Fills the element grid row by row, as the controller shows a vector.
  void fillVector(const std::vector<std::pair<const char *, const char *>> &rows) {
    g.table5_2->setNumRows(0);
    for (const auto &r : rows) {
      const int n = g.table5_2->numRows();
      g.table5_2->insertRows(n);
      g.table5_2->setText(n, 0, r.first);
      g.table5_2->setText(n, 1, r.second);
    }
  }

  SevenGrids g;
  std::vector<std::string> log;
};

TEST_F(ContractTest, VariablesEditArrivesWhileItsRowIsCurrent) {
  QObject::connect(g.table4_1, &MatrixUI::valueChanged, g.table4_1, [this] {
    const int r = g.table4_1->currentRow();
    log.push_back("evaluate " + (g.table4_1->text(r, 0) + " = " + g.table4_1->text(r, 1)).toStdString());
  });
  QObject::connect(g.table4_1, &MatrixUI::currentChanged, g.table4_1,
                   [this](int r, int) { log.push_back("row " + std::to_string(r)); });
  showPage(0, g.table4_1);
  for (int r = 0; r < 26; ++r) g.table4_1->setText(r, 1, "0");
  click(g.table4_1, 24, 1);
  log.clear();
  typeInto(g.table4_1, "2*X");
  QTest::keyClick(editorOf(g.table4_1), Qt::Key_Return);
  EXPECT_EQ(log, (std::vector<std::string>{"evaluate Y = 2*X", "row 25"}));

  // Leaving with an arrow key reports the same way.
  log.clear();
  typeInto(g.table4_1, "3");
  QTest::keyClick(editorOf(g.table4_1), Qt::Key_Up);
  EXPECT_EQ(log, (std::vector<std::string>{"evaluate Z = 3", "row 24"}));
  // The letters cannot be edited.
  g.table4_1->setCurrentCell(2, 0);
  QTest::keyClicks(g.table4_1, "q");
  EXPECT_FALSE(g.table4_1->isEditing());
}

TEST_F(ContractTest, VectorEditRebuildsTheVector) {
  QObject::connect(g.table5_1, &MatrixUI::currentChanged, g.table5_1, [this] {
    log.push_back("select " + g.table5_1->text(g.table5_1->currentRow(), 0).toStdString());
    fillVector({{"1", "1"}, {"2", "2"}, {"3", "1"}});
  });
  QObject::connect(g.table5_2, &MatrixUI::valueChanged, g.table5_2,
                   [this] { log.push_back(vectorStatement()); });
  showPage(1, g.table5_2);
  click(g.table5_1, 21, 0);
  click(g.table5_1, 20, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"select U"}));
  EXPECT_EQ(g.table5_2->numRows(), 3);

  g.table5_2->setFocus();
  click(g.table5_2, 1, 0);
  log.clear();
  typeInto(g.table5_2, "7");
  QTest::keyClick(editorOf(g.table5_2), Qt::Key_Return);
  EXPECT_EQ(log, (std::vector<std::string>{"U = [1, 7 {2}, 3]"}));
  EXPECT_EQ(g.table5_2->currentRow(), 2);

  // Choosing another name refills the element grid from its slot.
  log.clear();
  click(g.table5_1, 22, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"select W"}));
  EXPECT_EQ(g.table5_2->text(1, 0), "2");
}

TEST_F(ContractTest, RowButtonsReportTheirChange) {
  g.table5_2->setColumnLabels({"Value", "Frequency"});
  QObject::connect(g.table5_2, &MatrixUI::valueChanged, g.table5_2,
                   [this] { log.push_back(vectorStatement()); });
  showPage(1, g.table5_2);
  fillVector({{"4", "1"}});
  QToolButton *add = nullptr;
  QToolButton *remove = nullptr;
  for (QToolButton *b : g.table5_2->verticalHeader()->findChildren<QToolButton *>()) {
    if (b->toolTip() == "Add a new row") add = b;
    if (b->toolTip() == "Remove last row") remove = b;
  }
  ASSERT_TRUE(add && remove);
  ASSERT_FALSE(add->isHidden());
  QTest::mouseClick(add, Qt::LeftButton);
  QTest::mouseClick(remove, Qt::LeftButton);
  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_EQ(log, (std::vector<std::string>{"V = [4, 0]", "V = [4]", "V = 0"}));
}

}  // namespace
