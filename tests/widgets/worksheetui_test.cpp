// The worksheet: two paragraphs per calculation (the expression in bold, a
// tab and the result in italics) in the chosen colour, the input line lying
// over the empty last paragraph, plain text only, and keys left to the
// parent.

#include "widgets/worksheetui.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A parent that records the keys reaching it.
class KeyRecorder : public QWidget {
 public:
  // Key codes, in the order they reached the parent.
  std::vector<int> keys;

 protected:
  // The base handler is not called, so the event stays accepted here.
  void keyPressEvent(QKeyEvent *event) override { keys.push_back(event->key()); }
};

class WorksheetUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window owns the sheet as a child, so the raw pointer dies with the window at teardown.
    window = std::make_unique<KeyRecorder>();
    window->resize(400, 300);
    sheet = new WorksheetUI(window.get(), "worksheetUI2_1");
    sheet->setGeometry(0, 0, 400, 300);
  }

  // Types an expression and hands the worksheet its result, as the main
  // window does after a calculation.
  void calculate(const QString &expression, const QString &result, const QColor &color) {
    // The expression is typed into the input line. The colour is then set before the result, so
    // both paragraphs of the calculation take that colour.
    QTest::keyClicks(sheet->inputLine, expression);
    sheet->setColor(color);
    sheet->setText(result);
  }

  // Paragraph n is block n of the sheet's document.
  QTextBlock paragraph(int n) const { return sheet->document()->findBlockByNumber(n); }
  static QTextCharFormat formatOf(const QTextBlock &block) {
    // A paragraph's format is judged by its first fragment only.
    return block.begin().fragment().charFormat();
  }

  // Where the input line should be: over the last paragraph, in viewport
  // coordinates.
  QRect lastParagraphOnViewport() const {
    // paragraphRect is in contents coordinates, so the scroll values are subtracted. A paragraph
    // at y 500 with the vertical bar at 300 lies at y 200 in the viewport.
    const QRect r = sheet->paragraphRect(sheet->paragraphs() - 1);
    return r.translated(-sheet->horizontalScrollBar()->value(), -sheet->verticalScrollBar()->value());
  }

  std::unique_ptr<KeyRecorder> window;
  WorksheetUI *sheet = nullptr;
};

TEST_F(WorksheetUITest, NewWorksheetHoldsOneEmptyParagraphUnderABoldInputLine) {
  window->show();
  sheet->show();
  EXPECT_EQ(sheet->objectName(), "worksheetUI2_1");
  EXPECT_TRUE(sheet->isReadOnly());
  // Tab stops are a quarter of a plain text edit's default distance.
  EXPECT_EQ(sheet->tabStopDistance(), QTextEdit().tabStopDistance() / 4);
  EXPECT_EQ(sheet->paragraphs(), 1);
  EXPECT_TRUE(paragraph(0).text().isEmpty());
  EXPECT_EQ(sheet->inputLine->parentWidget(), sheet->viewport());
  EXPECT_TRUE(sheet->inputLine->isVisible());
  EXPECT_EQ(sheet->inputLine->font().weight(), QFont::Bold);
  EXPECT_EQ(sheet->inputLine->geometry(), lastParagraphOnViewport());
}

TEST_F(WorksheetUITest, EachCalculationAddsTheExpressionInBoldAndTheResultInItalics) {
  window->show();
  calculate("1+2", "3", Qt::black);
  calculate("2*4", "8", Qt::black);

  // Two calculations of two paragraphs each, plus the input paragraph, make 5.
  ASSERT_EQ(sheet->paragraphs(), 5);  // two per calculation and the input paragraph
  const struct {
    const char *text;
    bool bold, italic;
  } expected[] = {{"1+2", true, false}, {"\t3", false, true}, {"2*4", true, false}, {"\t8", false, true}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(paragraph(i).text(), expected[i].text);
    // The bold flag is compared as a boolean against the expected value.
    EXPECT_EQ(formatOf(paragraph(i)).fontWeight() == QFont::Bold, expected[i].bold);
    EXPECT_EQ(formatOf(paragraph(i)).fontItalic(), expected[i].italic);
  }
  EXPECT_TRUE(paragraph(4).text().isEmpty());
  EXPECT_TRUE(sheet->inputLine->text().isEmpty());
  EXPECT_EQ(sheet->inputLine->geometry(), lastParagraphOnViewport());
}

TEST_F(WorksheetUITest, ErrorLineIsRedAndTheNextLineBlackAgain) {
  calculate("1/", "ERROR: Invalid Statement", Qt::red);
  calculate("5", "5", Qt::black);
  ASSERT_EQ(sheet->paragraphs(), 5);
  EXPECT_EQ(paragraph(1).text(), "\tERROR: Invalid Statement");
  // The red colour covers both the expression and the result of the failed calculation.
  for (int i : {0, 1}) EXPECT_EQ(formatOf(paragraph(i)).foreground().color(), QColor(Qt::red)) << i;
  // The next calculation is back in black.
  for (int i : {2, 3}) EXPECT_EQ(formatOf(paragraph(i)).foreground().color(), QColor(Qt::black)) << i;
}

TEST_F(WorksheetUITest, EmptyExpressionOrResultStillGivesTwoParagraphs) {
  calculate("7", "", Qt::black);
  calculate("", "0", Qt::black);
  ASSERT_EQ(sheet->paragraphs(), 5);
  EXPECT_EQ(paragraph(0).text(), "7");
  // An empty result still gets its paragraph, holding only the tab.
  EXPECT_EQ(paragraph(1).text(), "\t");
  // An empty expression leaves an empty paragraph.
  EXPECT_EQ(paragraph(2).text(), "");
  EXPECT_EQ(paragraph(3).text(), "\t0");
}

TEST_F(WorksheetUITest, TypedMarkupIsShownAsTheCharactersTyped) {
  const QString typed = "<img src=\"/tmp/picture.png\"><b>x</b>";
  calculate(typed, "<i>1</i>", Qt::black);
  // Text appended directly is plain as well.
  sheet->append("<h1>big</h1>");
  EXPECT_EQ(paragraph(0).text(), typed);
  EXPECT_EQ(paragraph(1).text(), "\t<i>1</i>");
  EXPECT_EQ(paragraph(2).text(), "<h1>big</h1>");
  for (QTextBlock b = sheet->document()->begin(); b.isValid(); b = b.next()) {
    // No fragment anywhere became an image, so the img tag stayed text.
    for (auto it = b.begin(); !it.atEnd(); ++it) EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
  }
}

TEST_F(WorksheetUITest, AppendFillsAnEmptyLastParagraphAndBreaksLinesIntoParagraphs) {
  sheet->append("one\ntwo");
  // The first line fills the empty paragraph and the second adds one, so there are 2 paragraphs,
  // not 3.
  EXPECT_EQ(sheet->paragraphs(), 2);
  sheet->append("three");
  ASSERT_EQ(sheet->paragraphs(), 3);
  EXPECT_EQ(paragraph(0).text(), "one");
  EXPECT_EQ(paragraph(2).text(), "three");
}

TEST_F(WorksheetUITest, InsertPutsKeypadTextAtTheInputCursor) {
  QTest::keyClicks(sheet->inputLine, "12");
  // The cursor now stands between 1 and 2.
  sheet->inputLine->setCursorPosition(1);
  sheet->insert("+");
  EXPECT_EQ(sheet->inputLine->text(), "1+2");
  // The insertion goes after "+", where the previous insert left the cursor.
  sheet->insert("\u03c0");
  EXPECT_EQ(sheet->inputLine->text(), "1+\u03c02");
}

// Polls answered so far, and the poll that answers stop (0: none).
int polls = 0;
// Polls count up from 1, so a stopAtPoll of 0 never matches.
int stopAtPoll = 0;
// Answers true exactly on the stopAtPoll-th poll.
bool countedPoll() { return ++polls == stopAtPoll; }

// A long result goes in as paragraphs of at most 65536 characters, broken
// after a blank where there is one, and stopPoll between them can cut it
// short with "..." after the pieces shown so far.
TEST_F(WorksheetUITest, LongResultGoesInPiecesThatCanBeCutShort) {
  // "[1.25" plus 59999 copies of ", 1.25" plus "]" is 360000 characters. With the tab that makes
  // 360001, which needs 6 pieces of at most 65536 and so 5 polls between them.
  QString elements = QStringLiteral("[1.25");
  for (int i = 1; i < 60000; ++i) elements += QStringLiteral(", 1.25");
  elements += QLatin1Char(']');
  // 140000 characters plus the tab need 3 pieces and so 2 polls, all broken at the limit because
  // there is no blank.
  const QString word(140000, QLatin1Char('7'));
  const struct {
    const char *name;
    QString result;
    int stopAt;
    int pieces, polls;
  } cases[] = {
      {"whole", elements, 0, 6, 5},
      {"cut after the first piece", elements, 1, 1, 1},
      {"cut after the third piece", elements, 3, 3, 3},
      {"no blank", word, 0, 3, 2},
      {"short", QStringLiteral("3"), 1, 1, 0},
  };
  window->show();
  // One poll function serves every case; its counters are reset per case.
  sheet->stopPoll = &countedPoll;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty sheet, so the paragraphs are the expression, the pieces and
    // the input paragraph.
    sheet->clear();
    polls = 0;
    stopAtPoll = c.stopAt;
    calculate("x", c.result, Qt::black);
    EXPECT_EQ(polls, c.polls);

    ASSERT_EQ(sheet->paragraphs(), c.pieces + 2);
    EXPECT_EQ(paragraph(0).text(), "x");
    // A case is cut when the polls reached the stopping one. The whole case stops at 0 with 5
    // polls, and the short case never polls, so neither counts as cut.
    const bool cut = c.polls == c.stopAt;
    const bool blanks = c.result.contains(' ');
    QString shown;
    for (int i = 1; i <= c.pieces; ++i) {
      const QString piece = paragraph(i).text();
      if (i < c.pieces || cut) {
        // A cut piece may carry the 3 characters of "..." beyond the limit.
        EXPECT_LE(piece.size(), 65536 + (cut ? 3 : 0)) << i;
        // Breaking after a blank loses at most 7 characters, because a blank comes every 6
        // characters.
        EXPECT_GT(piece.size(), 65536 - 8) << i;
        // The last piece of an uncut result is shorter and is not checked.
        if (blanks && i < c.pieces) {
          EXPECT_TRUE(piece.endsWith(' ')) << i;
        }
      }
      EXPECT_TRUE(formatOf(paragraph(i)).fontItalic()) << i;
      shown += piece;
    }
    // The tab before the result counts as part of the first piece.
    const QString whole = QStringLiteral("\t") + c.result;
    if (cut)
      EXPECT_EQ(shown, whole.left(shown.size() - 3) + "...");
    else
      EXPECT_EQ(shown, whole);
    EXPECT_TRUE(paragraph(c.pieces + 1).text().isEmpty());
    EXPECT_EQ(sheet->inputLine->geometry(), lastParagraphOnViewport());
  }
}

TEST_F(WorksheetUITest, KeysGoOnToTheParent) {
  window->show();
  // Both a key on the sheet and Return in its input line must reach the parent.
  QTest::keyClick(sheet, Qt::Key_A);
  QTest::keyClick(sheet->inputLine, Qt::Key_Return);
  EXPECT_EQ(window->keys, (std::vector<int>{Qt::Key_A, Qt::Key_Return}));
}

TEST_F(WorksheetUITest, InputLineFollowsResizingAndScrollingAndTheViewStaysAtTheBottom) {
  window->show();
  // 40 calculations give 81 paragraphs, more than 300 pixels can show, so the vertical bar has a
  // range.
  for (int i = 0; i < 40; ++i) calculate(QString::number(i), QString::number(i), Qt::black);
  QScrollBar *bar = sheet->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(sheet->inputLine->geometry(), lastParagraphOnViewport());
  // At the bottom the input line lies wholly inside the viewport.
  EXPECT_TRUE(sheet->viewport()->rect().contains(sheet->inputLine->geometry()));

  sheet->resize(250, 200);
  EXPECT_EQ(sheet->inputLine->geometry(), lastParagraphOnViewport());

  bar->setValue(0);
  EXPECT_EQ(sheet->inputLine->geometry(), lastParagraphOnViewport());
  // Once the view is scrolled up, a new calculation does not pull it back to the bottom.
  calculate("x", "y", Qt::black);  // scrolled up: the view stays where the user put it
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(sheet->inputLine->geometry(), lastParagraphOnViewport());
}

}  // namespace
