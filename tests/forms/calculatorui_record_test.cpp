// The main window form as built: its objects by class, name and parent, the
// actions with their texts and states, the menu bar, the window itself and
// the form images.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpacerItem>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <memory>
#include <vector>

#include "forms/calculatorui.h"
#include "graph/graphui.h"
#include "widgets/buttongroupbox.h"
#include "widgets/matrixui.h"
#include "widgets/tableui.h"
#include "widgets/widgetstack.h"
#include "widgets/worksheetui.h"

namespace {

// The class an object was made as. The list view has no meta-object of its
// own, so it reports its base's name.
QString kindOf(const QObject *o) {
  // The cast has to come before the meta-object lookup. For a TableUI, className() gives its
  // base's name, so every table row below that expects "TableUI" matches only through this branch.
  // The cast also matches any subclass of TableUI.
  if (dynamic_cast<const TableUI *>(o)) return QStringLiteral("TableUI");
  return QString::fromLatin1(o->metaObject()->className());
}

// Every test gets a new CalculatorUI from SetUp, and the unique_ptr destroys it afterwards. So
// whatever one test changes (showing the window, new texts, shortcuts, a language change) never
// reaches the next test.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { form = std::make_unique<CalculatorUI>(); }
  // T defaults to QObject, so find("x") works for actions and layouts too. Asking for a type the
  // object does not have, such as QWidget for a layout, gives nullptr just as an absent name does.
  template <class T = QObject>
  T *find(const char *name) const {
    // findChild searches all descendants, not only direct children. If two descendants share a
    // name, the first one it meets is returned.
    return form->findChild<T *>(QString::fromLatin1(name));
  }
  // The objects the form names, without the inner objects of the grids, the
  // graph, the worksheet and the list view.
  QList<QObject *> namedObjects() const {
    // The result is rebuilt on every call from a recursive findChildren walk, so its count
    // reflects the form as it is at that moment.
    QList<QObject *> all;
    for (QObject *o : form->findChildren<QObject *>()) {
      // Objects with no name, Qt's own "qt_"-prefixed helpers and anything named "_layout" are
      // left out. They are not part of what the form declares.
      if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")) ||
          o->objectName() == QLatin1String("_layout"))
        continue;
      // The walk starts at the object's parent, so a grid, graph, worksheet or list view is itself
      // kept while everything below it is dropped. For example, table4_1 climbs WStackPage3,
      // widgetStack10 and widget before reaching the form, finds no such ancestor and is kept.
      // TableUI needs dynamic_cast here because, without its own meta-object, qobject_cast cannot
      // tell it from its base.
      bool inner = false;
      for (QObject *p = o->parent(); p && p != form.get(); p = p->parent())
        inner = inner || qobject_cast<MatrixUI *>(p) || qobject_cast<GraphUI *>(p) ||
                qobject_cast<WorksheetUI *>(p) || dynamic_cast<TableUI *>(p);
      if (!inner) all << o;
    }
    return all;
  }
  std::unique_ptr<CalculatorUI> form;
};

// The widget the layout lays out, whatever layout it is nested in.
QString owner(QLayout *layout) {
  // QLayout::parentWidget climbs through enclosing layouts. So vboxLayout1, nested inside
  // vboxLayout, still reports "widget". A layout that is not installed anywhere yields an empty
  // name, which matches no row.
  return layout->parentWidget() ? layout->parentWidget()->objectName() : QString();
}

// Only named layouts are scanned. The QMainWindow's own internal layout is skipped because its
// parent is the window. Each layout reports only its direct items, and nested layouts are found
// separately, so each spacer is counted once.
int countSpacers(QObject *form) {
  int n = 0;
  for (QLayout *layout : form->findChildren<QLayout *>())
    if (!layout->objectName().isEmpty() && !qobject_cast<QMainWindow *>(layout->parent()))
      for (int i = 0; i < layout->count(); ++i) n += layout->itemAt(i)->spacerItem() != nullptr;
  return n;
}

// The form's named objects are tallied by exact class name, using kindOf so the list view is
// counted as TableUI.
TEST_F(FormTest, ObjectsByClass) {
  QMap<QString, int> count;
  for (QObject *o : namedObjects()) {
    const char *kinds[] = {
        "QAction", "QMenu",       "QMenuBar",    "ButtonGroupBox", "WidgetStack",  "MatrixUI",
        "GraphUI", "WorksheetUI", "TableUI",     "QPushButton",    "QRadioButton", "QCheckBox",
        "QLabel",  "QLineEdit",   "QVBoxLayout", "QHBoxLayout",    "QGridLayout"};
    const QString kind = kindOf(o);
    // Indexing a QMap with operator[] creates the key at zero on the first hit. Kinds never seen
    // therefore have no key at all.
    for (const char *k : kinds)
      if (kind == QLatin1String(k)) ++count[kind];
    // kindOf returns the exact class, so a subclass with its own meta-object is not counted as
    // QFrame or QWidget here.
    if (kind == QLatin1String("QFrame")) ++count[kind];
    if (kind == QLatin1String("QWidget")) ++count[kind];
  }
  // These counts add up to 555, the total checked below. Together the two checks show there is no
  // named object of any class outside this list.
  const QMap<QString, int> expected = {
      {"QAction", 270},   {"QMenu", 9},         {"QMenuBar", 1},     {"ButtonGroupBox", 14},
      {"WidgetStack", 6}, {"MatrixUI", 7},      {"GraphUI", 1},      {"WorksheetUI", 1},
      {"TableUI", 1},     {"QPushButton", 164}, {"QRadioButton", 7}, {"QCheckBox", 2},
      {"QLabel", 4},      {"QLineEdit", 5},     {"QVBoxLayout", 18}, {"QHBoxLayout", 16},
      {"QGridLayout", 6}, {"QFrame", 4},        {"QWidget", 19}};
  // QMap equality compares both the keys and the counts. A missing kind, or one counted in excess,
  // fails here.
  EXPECT_EQ(count, expected);
  EXPECT_EQ(namedObjects().size(), 555);
  // Twelve spacers in all, summed over every named layout of the form.
  EXPECT_EQ(countSpacers(form.get()), 12);
}

// Every widget but the keys, with its class and parent widget.
TEST_F(FormTest, WidgetTree) {
  struct Row {
    const char *name, *kind, *parent;
  };
  // Parents are named as parent widgets, not QObject parents. "CalculatorUI" is the form's own
  // object name, which the Window test checks.
  const Row rows[] = {
      {"widget", "QWidget", "CalculatorUI"},
      {"widgetStack10", "WidgetStack", "widget"},
      {"WStackPage", "QWidget", "widgetStack10"},
      {"graphUI1_1", "GraphUI", "WStackPage"},
      {"widgetStack1_1", "WidgetStack", "WStackPage"},
      {"WStackPage1", "QWidget", "widgetStack1_1"},
      {"textLabel1_1", "QLabel", "WStackPage1"},
      {"textLabel1_2", "QLabel", "WStackPage1"},
      {"lineEdit1_1", "QLineEdit", "WStackPage1"},
      {"WStackPage2", "QWidget", "widgetStack1_1"},
      {"lineEdit1_2", "QLineEdit", "WStackPage2"},
      {"lineEdit1_3", "QLineEdit", "WStackPage2"},
      {"lineEdit1_4", "QLineEdit", "WStackPage2"},
      {"WStackPage3", "QWidget", "widgetStack10"},
      {"table4_1", "MatrixUI", "WStackPage3"},
      {"WStackPage4", "QWidget", "widgetStack10"},
      {"worksheetUI2_1", "WorksheetUI", "WStackPage4"},
      {"WStackPage5", "QWidget", "widgetStack10"},
      {"table5_1", "MatrixUI", "WStackPage5"},
      {"table5_2", "MatrixUI", "WStackPage5"},
      {"WStackPage6", "QWidget", "widgetStack10"},
      {"table6_1", "MatrixUI", "WStackPage6"},
      {"table6_2", "MatrixUI", "WStackPage6"},
      {"WStackPage7", "QWidget", "widgetStack10"},
      {"widgetStack7_1", "WidgetStack", "WStackPage7"},
      {"WStackPage8", "QWidget", "widgetStack7_1"},
      {"table7_1", "MatrixUI", "WStackPage8"},
      {"WStackPage9", "QWidget", "widgetStack7_1"},
      {"table7_2", "MatrixUI", "WStackPage9"},
      {"widgetStack7_2", "WidgetStack", "WStackPage7"},
      {"WStackPage10", "QWidget", "widgetStack7_2"},
      {"textLabel7_1", "QLabel", "WStackPage10"},
      {"textLabel7_2", "QLabel", "WStackPage10"},
      {"lineEdit7_1", "QLineEdit", "WStackPage10"},
      {"WStackPage11", "QWidget", "widgetStack10"},
      {"tableUI8_1", "TableUI", "WStackPage11"},
      {"frame10", "QFrame", "widget"},
      {"frame11", "QFrame", "frame10"},
      {"frame1", "QFrame", "frame10"},
      {"buttonGroup1", "ButtonGroupBox", "frame1"},
      {"checkBox1", "QCheckBox", "buttonGroup1"},
      {"checkBox2", "QCheckBox", "buttonGroup1"},
      {"buttonGroup2", "ButtonGroupBox", "frame1"},
      {"radioButton1", "QRadioButton", "buttonGroup2"},
      {"radioButton4", "QRadioButton", "buttonGroup2"},
      {"buttonGroup3", "ButtonGroupBox", "frame1"},
      {"radioButton5", "QRadioButton", "buttonGroup3"},
      {"radioButton7", "QRadioButton", "buttonGroup3"},
      {"buttonGroup4", "ButtonGroupBox", "frame10"},
      {"pushButton1", "QPushButton", "buttonGroup4"},
      {"pushButton2", "QPushButton", "buttonGroup4"},
      {"buttonGroup10", "ButtonGroupBox", "frame10"},
      {"pushButton10_1", "QPushButton", "buttonGroup10"},
      {"buttonGroup11", "ButtonGroupBox", "buttonGroup10"},
      {"pushButton11_1", "QPushButton", "buttonGroup11"},
      {"pushButton11_2", "QPushButton", "buttonGroup11"},
      {"pushButton10_6", "QPushButton", "buttonGroup10"},
      {"buttonGroup9", "ButtonGroupBox", "frame10"},
      {"pushButton3", "QPushButton", "buttonGroup9"},
      {"pushButton4", "QPushButton", "buttonGroup9"},
      {"widgetStack1", "WidgetStack", "frame10"},
      {"WStackPage12", "QWidget", "widgetStack1"},
      {"buttonGroup5", "ButtonGroupBox", "WStackPage12"},
      {"WStackPage13", "QWidget", "widgetStack1"},
      {"buttonGroup6", "ButtonGroupBox", "WStackPage13"},
      {"widgetStack6_1", "WidgetStack", "buttonGroup6"},
      {"WStackPage14", "QWidget", "widgetStack6_1"},
      {"buttonGroup6_1", "ButtonGroupBox", "WStackPage14"},
      {"WStackPage15", "QWidget", "widgetStack6_1"},
      {"buttonGroup6_2", "ButtonGroupBox", "WStackPage15"},
      {"buttonGroup6_3", "ButtonGroupBox", "buttonGroup6"},
      {"pushButton5", "QPushButton", "buttonGroup6_3"},
      {"pushButton6", "QPushButton", "buttonGroup6_3"},
      {"WStackPage16", "QWidget", "widgetStack1"},
      {"buttonGroup7", "ButtonGroupBox", "WStackPage16"},
      {"WStackPage17", "QWidget", "widgetStack1"},
      {"buttonGroup8", "ButtonGroupBox", "WStackPage17"},
      {"frame12", "QFrame", "frame10"},
      {"MenuBarEditor", "QMenuBar", "CalculatorUI"},
  };
  // SCOPED_TRACE adds the row's name to any failure. ASSERT_NE ends the whole test at the first
  // missing widget, so later rows are then not checked.
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    QWidget *w = find<QWidget>(row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(kindOf(w), QLatin1String(row.kind));
    // parentWidget is used because a widget placed in a layout belongs to the layout's widget. The
    // layout itself never appears as the parent.
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(row.parent));
  }
  // The record's public pointers must be the objects the window actually uses: the central widget
  // and the menu bar.
  EXPECT_EQ(form->centralWidget(), form->widget);
  EXPECT_EQ(form->menuBar(), form->MenuBarEditor);
}

// Each named layout with the widget it lays out.
TEST_F(FormTest, Layouts) {
  struct Row {
    const char *name, *kind, *owner;
  };
  const Row rows[] = {
      {"vboxLayout", "QVBoxLayout", "widget"},
      {"vboxLayout1", "QVBoxLayout", "widget"},
      {"vboxLayout2", "QVBoxLayout", "WStackPage"},
      {"hboxLayout", "QHBoxLayout", "WStackPage1"},
      {"vboxLayout3", "QVBoxLayout", "WStackPage1"},
      {"hboxLayout1", "QHBoxLayout", "WStackPage2"},
      {"vboxLayout4", "QVBoxLayout", "WStackPage3"},
      {"vboxLayout5", "QVBoxLayout", "WStackPage4"},
      {"hboxLayout2", "QHBoxLayout", "WStackPage5"},
      {"hboxLayout3", "QHBoxLayout", "WStackPage6"},
      {"vboxLayout6", "QVBoxLayout", "WStackPage7"},
      {"vboxLayout7", "QVBoxLayout", "WStackPage8"},
      {"vboxLayout8", "QVBoxLayout", "WStackPage9"},
      {"hboxLayout4", "QHBoxLayout", "WStackPage10"},
      {"vboxLayout9", "QVBoxLayout", "WStackPage10"},
      {"vboxLayout10", "QVBoxLayout", "WStackPage11"},
      {"hboxLayout5", "QHBoxLayout", "frame10"},
      {"vboxLayout11", "QVBoxLayout", "frame10"},
      {"hboxLayout6", "QHBoxLayout", "frame1"},
      {"hboxLayout7", "QHBoxLayout", "buttonGroup1"},
      {"hboxLayout8", "QHBoxLayout", "buttonGroup2"},
      {"hboxLayout9", "QHBoxLayout", "buttonGroup3"},
      {"hboxLayout10", "QHBoxLayout", "frame10"},
      {"hboxLayout11", "QHBoxLayout", "buttonGroup4"},
      {"hboxLayout12", "QHBoxLayout", "buttonGroup10"},
      {"vboxLayout12", "QVBoxLayout", "buttonGroup11"},
      {"hboxLayout13", "QHBoxLayout", "buttonGroup9"},
      {"vboxLayout13", "QVBoxLayout", "WStackPage12"},
      {"gridLayout", "QGridLayout", "buttonGroup5"},
      {"vboxLayout14", "QVBoxLayout", "WStackPage13"},
      {"gridLayout1", "QGridLayout", "buttonGroup6"},
      {"vboxLayout15", "QVBoxLayout", "WStackPage14"},
      {"gridLayout2", "QGridLayout", "buttonGroup6_1"},
      {"vboxLayout16", "QVBoxLayout", "WStackPage15"},
      {"gridLayout3", "QGridLayout", "buttonGroup6_2"},
      {"hboxLayout14", "QHBoxLayout", "buttonGroup6_3"},
      {"vboxLayout17", "QVBoxLayout", "WStackPage16"},
      {"gridLayout4", "QGridLayout", "buttonGroup7"},
      {"hboxLayout15", "QHBoxLayout", "WStackPage17"},
      {"gridLayout5", "QGridLayout", "buttonGroup8"},
  };
  // Layouts have their own meta-objects, so className is compared directly without kindOf.
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    QLayout *layout = find<QLayout>(row.name);
    ASSERT_NE(layout, nullptr);
    EXPECT_STREQ(layout->metaObject()->className(), row.kind);
    // Each layout is matched to the widget it lays out, including layouts nested inside others.
    EXPECT_EQ(owner(layout), QLatin1String(row.owner));
  }
  // The page stack holds its pages under the ids the tabs raise.
  const char *pages[] = {"WStackPage",  "WStackPage3", "WStackPage4", "WStackPage5",
                         "WStackPage6", "WStackPage7", "WStackPage11"};
  // Stack ids 0 to 6 map, in this order, to WStackPage, WStackPage3, WStackPage4, WStackPage5,
  // WStackPage6, WStackPage7 and WStackPage11. Id 1, for example, must be WStackPage3.
  for (int id = 0; id < 7; ++id)
    EXPECT_EQ(form->widgetStack10->widget(id), find<QWidget>(pages[id]));
  // For the inner stacks only the indices given here are checked. The other pages of those stacks
  // are not pinned to an index.
  EXPECT_EQ(form->widgetStack1_1->widget(1), form->WStackPage2);
  EXPECT_EQ(form->widgetStack7_1->widget(1), form->WStackPage9);
  EXPECT_EQ(form->widgetStack7_2->widget(0), form->WStackPage10);
  // The page stack must be the first item of vboxLayout1.
  EXPECT_EQ(form->vboxLayout1->indexOf(form->widgetStack10), 0);
}

// The size policies the form gives: the result areas take the height the
// window gains, the input lines and the keypads keep theirs.
TEST_F(FormTest, SizePolicies) {
  using P = QSizePolicy;
  const struct {
    const char *name;
    QSizePolicy::Policy horizontal, vertical;
  } rows[] = {
      {"widgetStack10", P::Preferred, P::Expanding},  {"graphUI1_1", P::Expanding, P::Expanding},
      {"widgetStack1_1", P::Preferred, P::Maximum},   {"textLabel1_1", P::Fixed, P::Preferred},
      {"textLabel7_2", P::Fixed, P::Preferred},       {"table5_1", P::Minimum, P::Expanding},
      {"table6_1", P::Minimum, P::Expanding},         {"widgetStack7_1", P::Preferred, P::Expanding},
      {"widgetStack7_2", P::Preferred, P::Maximum},   {"frame11", P::Expanding, P::Preferred},
      {"frame12", P::Expanding, P::Preferred},        {"buttonGroup4", P::Preferred, P::Minimum},
      {"buttonGroup9", P::Preferred, P::Minimum},     {"widgetStack1", P::Preferred, P::Maximum},
      {"widgetStack6_1", P::Maximum, P::Maximum},
  };
  // The two directions are compared separately, so a failure says which one is wrong. Stretch
  // factors and height-for-width are not checked.
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    QWidget *w = find<QWidget>(row.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sizePolicy().horizontalPolicy(), row.horizontal);
    EXPECT_EQ(w->sizePolicy().verticalPolicy(), row.vertical);
  }
}

// Each grid's size and behaviour right after construction; several grids start with no rows or no
// columns.
TEST_F(FormTest, Grids) {
  struct Row {
    MatrixUI *grid;
    int rows, columns;
    bool singleRow, readOnly;
  };
  const Row rows[] = {
      {form->table4_1, 26, 2, true, false}, {form->table5_1, 26, 1, true, false},
      {form->table5_2, 0, 2, false, false}, {form->table6_1, 26, 1, true, false},
      {form->table6_2, 0, 0, false, false}, {form->table7_1, 0, 2, false, true},
      {form->table7_2, 0, 0, false, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.grid->objectName().toStdString());
    EXPECT_EQ(row.grid->numRows(), row.rows);
    EXPECT_EQ(row.grid->numCols(), row.columns);
    // Selection mode is checked only for the single-row grids. For the others it may be anything.
    if (row.singleRow) {
      EXPECT_EQ(row.grid->selectionMode(), MatrixUI::SingleRow);
    }
    EXPECT_EQ(row.grid->isReadOnly(), row.readOnly);
    EXPECT_EQ(row.grid->focusStyle(), MatrixUI::FollowStyle);
    EXPECT_EQ(row.grid->frameShape(), QFrame::NoFrame);
    // Only read-only grids must refuse focus. For editable ones the focus policy is left
    // unchecked.
    if (row.readOnly) {
      EXPECT_EQ(row.grid->focusPolicy(), Qt::NoFocus);
    }
  }
}

TEST_F(FormTest, LinesAndLabels) {
  for (QLineEdit *line : {form->lineEdit1_1, form->lineEdit7_1}) {
    // 32767 is QLineEdit's default maxLength, so the two input lines keep the unlimited-length
    // default.
    EXPECT_EQ(line->maxLength(), 32767);
    EXPECT_FALSE(line->hasFrame());
    EXPECT_FALSE(line->isReadOnly());
    EXPECT_TRUE(line->font().bold());
  }
  for (QLineEdit *line : {form->lineEdit1_2, form->lineEdit1_3, form->lineEdit1_4}) {
    EXPECT_TRUE(line->isReadOnly());
    // The alignment is masked to its horizontal bits, so any vertical flag set with it does not
    // matter.
    EXPECT_EQ(line->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  }
  for (QLabel *label :
       {form->textLabel1_1, form->textLabel1_2, form->textLabel7_1, form->textLabel7_2}) {
    EXPECT_TRUE(label->text().isEmpty());
    EXPECT_EQ(label->font().pointSize(), 6);
    EXPECT_TRUE(label->font().bold());
    // The labels start empty, so their minimum size, not their text, sets how much room they take.
    EXPECT_EQ(label->minimumSize(), QSize(8, 8));
  }
  EXPECT_EQ(form->graphUI1_1->minimumSize(), QSize(400, 200));
  EXPECT_EQ(form->worksheetUI2_1->focusPolicy(), Qt::NoFocus);
}

TEST_F(FormTest, Window) {
  EXPECT_EQ(form->objectName(), QLatin1String("CalculatorUI"));
  // The size of a window that has not been shown yet, as the form sets it.
  EXPECT_EQ(form->size(), QSize(576, 564));
  EXPECT_EQ(form->windowTitle(), QLatin1String("Oblarn Tallyon-ZR"));
  const QIcon icon = form->windowIcon();
  ASSERT_FALSE(icon.isNull());
  // The icon must offer exactly one size, 32 by 32.
  EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
  // Both sides are converted to ARGB32 first, so the comparison is pixel by pixel, whatever
  // internal format each pixmap uses. Form image 0 must be the window icon.
  EXPECT_EQ(icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
            CalculatorUI::loadFormImage(0).toImage().convertToFormat(QImage::Format_ARGB32));
  // The status bar must exist before the window is shown. isVisible below can only be true once
  // the window itself is visible.
  ASSERT_NE(form->findChild<QStatusBar *>(), nullptr);
  form->show();
  EXPECT_TRUE(form->statusBar()->isVisible());

  // Passing a parent and a name makes the name the object name, instead of the default
  // "CalculatorUI".
  CalculatorUI named(nullptr, "mainWindow");
  EXPECT_EQ(named.objectName(), QLatin1String("mainWindow"));
}

// loadFormImage is static and needs no form. Numbers outside the available set give a null pixmap
// rather than failing.
TEST(FormImages, Numbers) {
  struct Row {
    int number;
    QSize size;  // invalid: a null pixmap
  };
  // An invalid QSize() marks an expected null pixmap. The set has gaps: 36 is null while 37 is
  // present, and -1, 38 and 1000 give nothing.
  const Row rows[] = {{-1, QSize()},       {0, QSize(32, 32)},  {1, QSize(192, 157)},
                      {2, QSize(10, 10)},  {3, QSize(8, 10)},   {4, QSize(10, 8)},
                      {8, QSize(17, 14)},  {9, QSize(17, 9)},   {15, QSize(7, 6)},
                      {20, QSize(17, 16)}, {22, QSize(27, 18)}, {26, QSize(5, 9)},
                      {27, QSize(31, 9)},  {35, QSize(6, 12)},  {36, QSize()},
                      {37, QSize(22, 22)}, {38, QSize()},       {1000, QSize()}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.number);
    const QPixmap image = CalculatorUI::loadFormImage(row.number);
    // QSize() is (-1, -1) and so invalid. A row is therefore either "null" or "exactly this size".
    EXPECT_EQ(image.isNull(), !row.size.isValid());
    if (row.size.isValid()) {
      EXPECT_EQ(image.size(), row.size);
    }
  }
  // Every key picture is there, with a transparent ground.
  for (int n = 2; n <= 35; ++n) {
    SCOPED_TRACE(n);
    const QImage image = CalculatorUI::loadFormImage(n).toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.hasAlphaChannel());
    int clear = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) clear += qAlpha(image.pixel(x, y)) == 0;
    EXPECT_GT(clear, 0);
  }
}

// Every key picture is also there at twice its size, drawn with hard
// edges, for the screens Qt scales by more than 1: an enlargement of the
// picture itself would blur it.
TEST_F(FormTest, KeyPicturesHaveATwiceAsLargeForm) {
  // Only keys that carry an icon are checked. Keys with plain text are skipped and are not
  // counted.
  int pictures = 0;
  for (QPushButton *key : form->findChildren<QPushButton *>()) {
    if (key->icon().isNull()) continue;
    SCOPED_TRACE(key->objectName().toStdString());
    ++pictures;
    const QSize size = key->iconSize();
    // QIcon::pixmap may return a smaller image than asked for, so the size is asserted exactly.
    const QImage image = key->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), size);
    // The icon must hold its own entry at twice the key's icon size; a 17 by 14 picture, for
    // example, needs a 34 by 28 entry. Otherwise pixmap would have to scale the small one.
    ASSERT_TRUE(key->icon().availableSizes().contains(size * 2));
    const QImage large = key->icon().pixmap(size * 2).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(large.size(), size * 2);
    // Hard edges: every pixel of the large form is a pixel of the picture,
    // no blend of two.
    QSet<QRgb> colours;
    // The small picture's colour set is collected first. A smoothed enlargement would create
    // blended colours that are not in it. Only the colours are compared, not where they sit.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    for (int y = 0; y < large.height(); ++y)
      for (int x = 0; x < large.width(); ++x)
        ASSERT_TRUE(colours.contains(large.pixel(x, y))) << x << "," << y;
  }
  // Forty keys carry pictures, all of which have passed the checks above.
  EXPECT_EQ(pictures, 40);
}

TEST_F(FormTest, ActionsInCreationOrder) {
  // FindDirectChildrenOnly keeps only actions whose parent is the form itself, in child-list
  // order, which is the order they were created in.
  const QList<QAction *> actions =
      form->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(actions.size(), 270);
  const char *first[] = {"editCopyAction", "editPasteAction", "helpHelp_TopicsAction",
                         "helpAbout_Oblarn_CalculatorAction", "fileOpenAction"};
  const char *last[] = {"fileImportSingle_VariablesAction", "fileImportPaired_VariablesAction",
                        "viewReverse_Polish_NotationAction", "toolsReverse_Polish_NotationAction",
                        "Action_3"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(actions[i]->objectName(), QLatin1String(first[i]));
    // Indices 265 to 269 are the last five of the 270 actions.
    EXPECT_EQ(actions[265 + i]->objectName(), QLatin1String(last[i]));
  }
  QSet<QString> names;
  for (QAction *a : actions) names.insert(a->objectName());
  // 270 distinct names among 270 actions means no two actions share an object name, so find() by
  // name is unambiguous.
  EXPECT_EQ(names.size(), 270);
  // The record's pointers are those actions.
  EXPECT_EQ(form->editCopyAction, actions[0]);
  EXPECT_EQ(form->Action_3, actions[269]);
  EXPECT_EQ(form->insertCalculus_2sqrtaAction, find<QAction>("insertCalculus_2sqrtaAction"));
}

// The catalogue by object-name prefix, and the counts of each kind of text.
TEST_F(FormTest, ActionFamilies) {
  const QList<QAction *> actions =
      form->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
  struct Family {
    const char *prefix;
    int count;
  };
  // Prefixes overlap. "insert" counts every family starting with it: the twelve insert families
  // here add up to 162, so 11 of the 173 match only "insert", such as insertExpressionAction.
  // "insertConversions" does not match "insertInversed_Conversions", and the toolsInsert actions
  // are not counted under "insert".
  const Family families[] = {
      {"toolsInsert", 22},
      {"insertStatistics", 34},
      {"insertConversions", 29},  // with the reversed conversions' heading

      {"insertInversed_Conversions", 17},
      {"insertCalculus_2", 18},
      {"insertTrigonometry", 17},
      {"insertLinear_Algebra", 11},
      {"insertVector_Algebra", 7},
      {"insertSpecial_Numbers", 8},
      {"insertProgrammation", 8},
      {"insertLogic", 5},
      {"insertConstants", 2},
      {"insertnew_item", 6},
      {"insert", 173},
  };
  for (const Family &f : families) {
    int n = 0;
    for (QAction *a : actions) n += a->objectName().startsWith(QLatin1String(f.prefix));
    EXPECT_EQ(n, f.count) << f.prefix;
  }
  int statusTips = 0, whatsThis = 0, newItems = 0, disabled = 0, checkable = 0, shortcuts = 0;
  for (QAction *a : actions) {
    // Each tally adds a bool, so it counts the actions for which the test holds.
    statusTips += !a->statusTip().isEmpty();
    whatsThis += !a->whatsThis().isEmpty();
    newItems += a->text() == QLatin1String("new item");
    disabled += !a->isEnabled();
    checkable += a->isCheckable();
    shortcuts += !a->shortcut().isEmpty();
    // No text carries an '&', so no action has a mnemonic. The MenuShortcuts test relies on this
    // for Alt+F.
    EXPECT_FALSE(a->text().contains(QLatin1Char('&'))) << a->objectName().toStdString();
    // No action in the form has an icon.
    EXPECT_TRUE(a->icon().isNull());
  }
  EXPECT_EQ(statusTips, 74);
  EXPECT_EQ(whatsThis, 14);
  EXPECT_EQ(newItems, 18);
  EXPECT_EQ(disabled, 20);
  EXPECT_EQ(checkable, 22);
  EXPECT_EQ(shortcuts, 20);  // 22 set, two of them empty
}

TEST_F(FormTest, ActionTexts) {
  struct Row {
    const char *name, *text, *iconText, *statusTip, *whatsThis, *shortcut;
  };
  // An empty field means the value must be empty. An empty shortcut string makes an empty
  // QKeySequence. When the text ends in "...", the equal iconText shows that it was set
  // explicitly, since QAction's default icon text strips the ellipsis.
  const Row rows[] = {
      {"fileOpenAction", "Open...", "Open...", "Reads variables from an exiting document.", "",
       "Ctrl+O"},
      {"toolsZoom_InAction", "Zoom In", "Zoom In", "Zoom in by 2:1.", "", "Ctrl++"},
      {"toolsZoom_OutAction", "Zoom Out", "Zoom Out", "Zoom out by 1:2.", "", "Ctrl+-"},
      {"helpHelp_TopicsAction", "Help Topics", "Help Topics", "Opens help.", "", ""},
      {"viewFirst_ExpressionAction", "First Expression", "First Expression", "",
       "Displays the first entered expression.", ""},
      {"toolsView_Action", "View ", "View ", "", "", ""},
      {"toolsVertex_ValuesAction", "Vertex Values...", "Vertex Values...", "", "", ""},
      {"graphGrid_ModeAction", "Grid Mode", "Grid Mode", "", "", "Ctrl+G"},
      {"toolsPlotZAction", "Plot F(x, y)", "Plot F(x, y)",
       "Plots a 3D graphic associated with the expression of Z.", "", "Ctrl+G"},
      {"viewPrevious_ExpressionAction", "Previous Expression", "Previous Expression",
       "Displays the expression entered before the current one.", "", "Up"},
      {"viewVariablesAction", "Variables...", "Variables...",
       "Allows you to copy the variable's content into the clipboard.", "", "Ctrl+E"},
      {"Action", "Unnamed", "Unnamed", "", "", ""},
      {"Action_2", "Unnamed", "Unnamed", "", "", ""},
      {"insertCalculus_2sqrtaAction", "", "", "", "", ""},
      {"insertCalculus_2piAction_2", "\u03c0", "\u03c0", "", "", ""},
      {"insertCalculus_2sqrtiAction", "\u221ax", "\u221ax", "", "", ""},
      {"insertStatisticssqrtvariancevAction", "\u221avariance(v)", "\u221avariance(v)", "", "", ""},
      {"insertnew_itemAction", "Linear Albegra", "Linear Albegra", "", "", ""},
      {"insertStatisticsnew_itemAction_2", "sum()", "sum()", "", "", ""},
      {"insertProgrammationFOR_i_to_j__NEXTAction", "WHILE (x) { ... }", "WHILE (x) { ... }", "",
       "", ""},
      {"toolsInsertminAction", "min(v)", "min(v)", "", "Returns the lowest element of a vector.",
       ""},
      {"toolsInsertmaxvAction", "max(v)", "max(v)", "Returns the highest element of a vector.", "",
       ""},
      {"toolsInsertresultAction", "= result(x)", "= result(x)",
       "Preprocesses an expression and returns a copy of the result.", "result()", ""},
      {"insertExpressionAction", "Expression...", "Expression...",
       "Inserts the expression related to a specific variable...", "", ""},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    QAction *a = find<QAction>(row.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QString::fromUtf8(row.text));
    EXPECT_EQ(a->iconText(), QString::fromUtf8(row.iconText));
    EXPECT_EQ(a->statusTip(), QString::fromUtf8(row.statusTip));
    EXPECT_EQ(a->whatsThis(), QString::fromUtf8(row.whatsThis));
    // The shortcut string is parsed in portable form, so "Ctrl++" is Ctrl with the plus key.
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(row.shortcut)));
  }
  EXPECT_EQ(find<QAction>("Action")->iconText(), QLatin1String("Unnamed"));
}

// A menu's entries as text: an action's object name with its state (c
// checkable, x checked, d disabled), a submenu's title, or "-".
QStringList entries(QMenu *menu) {
  // Suffixes are added in a fixed order: c, then x, then d. A checkable, checked, disabled entry
  // therefore reads "toolsZoom100Action c x d".
  QStringList list;
  for (QAction *a : menu->actions()) {
    if (a->isSeparator()) {
      list << QStringLiteral("-");
    } else if (a->menu()) {
      // A submenu entry must be enabled and its text must equal the submenu's title. These checks
      // fail inside the helper, and the list still records the entry as ">" plus the title.
      EXPECT_TRUE(a->isEnabled());
      EXPECT_EQ(a->text(), a->menu()->title());
      list << QStringLiteral(">") + a->menu()->title();
    } else {
      QString s = a->objectName();
      if (a->isCheckable()) s += QLatin1String(" c");
      if (a->isChecked()) s += QLatin1String(" x");
      if (!a->isEnabled()) s += QLatin1String(" d");
      list << s;
    }
  }
  return list;
}

TEST_F(FormTest, MenuBar) {
  QStringList titles;
  // The menu bar's top-level entries are compared by text, in order.
  for (QAction *a : form->MenuBarEditor->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"File", "Edit", "View", "Tools", "Settings", "Help"}));
  // Unnamed menus are skipped. No named menu title has an '&', so Alt plus a letter opens nothing.
  for (QMenu *menu : form->findChildren<QMenu *>()) {
    if (menu->objectName().isEmpty()) continue;
    EXPECT_FALSE(menu->title().contains(QLatin1Char('&')));
  }
  // Submenus are QObject children of the menu that shows them, and the top-level menus are
  // children of the menu bar.
  EXPECT_EQ(form->PopupMenuEditor_6->parent(), form->FileMenu);
  EXPECT_EQ(form->PopupMenuEditor_13->parent(), form->FileMenu);
  EXPECT_EQ(form->PopupMenuEditor_45->parent(), form->ToolsMenu);
  EXPECT_EQ(form->HelpMenu->parent(), form->MenuBarEditor);

  // Entries are compared in order, separators included, together with each action's initial
  // states.
  EXPECT_EQ(entries(form->FileMenu),
            QStringList({"fileNewAction", "fileOpenAction", "fileSaveAction", "fileSave_AsAction",
                         "-", ">Import", "-", "filePage_SetupAction", "filePrintAction d", "-",
                         ">Send To", "-", "fileExitAction"}));
  EXPECT_EQ(entries(form->PopupMenuEditor_6),
            QStringList({"fileImportSingle_VariablesAction", "fileImportPaired_VariablesAction"}));
  EXPECT_EQ(entries(form->PopupMenuEditor_13), QStringList({"fileSend_ToMicrosoft_PaintAction d"}));
  EXPECT_EQ(entries(form->EditMenu),
            QStringList({"editCutAction d", "editCopyAction d", "editPasteAction",
                         "editClearAction d", "-", "editSelect_AllAction d"}));
  EXPECT_EQ(entries(form->ViewMenu),
            QStringList({"viewFirst_ExpressionAction d", "viewLast_ExpressionAction d", "-",
                         "viewHexadecimalAction c", "viewDecimalAction c x", "viewOctalAction c",
                         "viewBinaryAction c", "-", "viewDegreesAction c x", "viewRadiansAction c",
                         "viewGradsAction c", "-", "viewMixed_FractionAction c x",
                         "viewSexagesimal_NotationAction c", "-", "viewStatus_BarAction c x"}));
  EXPECT_EQ(entries(form->ToolsMenu),
            QStringList({"toolsPlotYAction", "toolsPlotZAction", "toolsBar_ChartAction",
                         "toolsScatter_PlotAction", "toolsClearAction d", "-", ">Zoom",
                         "toolsZoom_InAction d", "toolsZoom_OutAction d", "-",
                         "toolsTrace_ModeAction c d"}));
  EXPECT_EQ(
      entries(form->PopupMenuEditor_45),
      QStringList({"toolsZoom25Action c d", "toolsZoom50Action c d", "toolsZoom100Action c x d",
                   "toolsZoom200Action c d", "toolsZoom400Action c d"}));
  EXPECT_EQ(entries(form->SettingsMenu),
            QStringList({"settingsRangeAction", "settingsGraphicAction", "-",
                         "settingsOptionsAction", "-", "toolsReverse_Polish_NotationAction c"}));
  EXPECT_EQ(entries(form->HelpMenu),
            QStringList({"helpHelp_TopicsAction", "-", "helpAbout_Oblarn_CalculatorAction"}));

  // 46 actions stand in menus, and no other action stands in any widget.
  int placed = 0;
  // 46 is the total of the lists above: File 10 with its two submenus, Edit 5, View 12, Tools 13
  // with Zoom, Settings 4 and Help 2. Submenu actions belong to their menus, not the form, so they
  // are not counted.
  for (QAction *a : form->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
    placed += !a->associatedWidgets().isEmpty();
  EXPECT_EQ(placed, 46);
}

// States right after construction of actions that appear in no menu.
TEST_F(FormTest, CommandsOutsideMenusStates) {
  struct Row {
    const char *name;
    bool checkable, checked, enabled;
  };
  const Row rows[] = {
      {"viewImperial_NotationAction", true, true, true},
      {"graphGrid_ModeAction", true, false, true},
      {"viewScientific_CalculatorAction", true, true, true},
      {"viewPrevious_ExpressionAction", false, false, false},
      {"viewNext_ExpressionAction", false, false, false},
      {"viewKeyboardAction", true, true, true},
      {"viewMode_BarAction", true, true, true},
      {"filePrint_PreviewAction", false, false, true},
      {"toolsInsertConditionalAction", false, false, false},
      {"toolsInsertsortAction", false, false, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    QAction *a = find<QAction>(row.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->isCheckable(), row.checkable);
    EXPECT_EQ(a->isChecked(), row.checked);
    EXPECT_EQ(a->isEnabled(), row.enabled);
  }
}

// Only the menu entries answer their shortcuts, and only while enabled.
TEST_F(FormTest, MenuShortcuts) {
  struct Row {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *action;  // nullptr: nothing answers
  };
  const Row rows[] = {
      {Qt::Key_G, Qt::ControlModifier, "toolsPlotZAction"},
      {Qt::Key_N, Qt::ControlModifier, "fileNewAction"},
      {Qt::Key_R, Qt::ControlModifier, "settingsRangeAction"},
      {Qt::Key_P, Qt::ControlModifier, nullptr},  // Print starts disabled
      {Qt::Key_T, Qt::ControlModifier, nullptr},  // so does Trace Mode
      {Qt::Key_E, Qt::ControlModifier, nullptr},  // Variables stands in no menu
      {Qt::Key_Up, Qt::NoModifier, nullptr},
      {Qt::Key_F1, Qt::NoModifier, nullptr},  // the controller gives Help Topics F1
      {Qt::Key_F, Qt::AltModifier, nullptr},  // no menu title has a mnemonic
  };
  // Window-context shortcuts fire only while the window is active, so the form is shown and
  // activated. The wait fails the test if activation does not happen.
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const QList<QAction *> actions =
      form->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
  for (const Row &row : rows) {
    SCOPED_TRACE(QKeySequence(row.key | row.modifiers).toString().toStdString());
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // New spies are made for each row so that every count starts at zero. They sit behind
    // unique_ptr because QSignalSpy is a QObject and cannot be copied into the vector.
    for (QAction *a : actions) spies.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
    // keyClick sends both the press and the release to the form. The shortcut map acts on the
    // press.
    QTest::keyClick(form.get(), static_cast<Qt::Key>(row.key), row.modifiers);
    QStringList triggered;
    for (int i = 0; i < actions.size(); ++i)
      if (spies[i]->count()) triggered << actions[i]->objectName();
    // Exactly the named action, or none, must fire. For Ctrl+G, graphGrid_ModeAction has the same
    // shortcut, but only toolsPlotZAction, which stands in a menu, may fire. For Up,
    // viewPrevious_ExpressionAction is bound to it but is both disabled and outside every menu.
    EXPECT_EQ(triggered, row.action ? QStringList{QLatin1String(row.action)} : QStringList());
    // No key may leave a popup open. For example, Alt+F must not open the File menu.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

// A language change sets every text again, including what the controller
// replaced after construction.
TEST_F(FormTest, LanguageChangeResetsTexts) {
  // The texts, shortcuts and an enabled state are changed first, so the language change has
  // something to restore.
  form->setWindowTitle(QStringLiteral("Oblarn Tallyon 5.1 - [default.wdq]"));
  form->helpHelp_TopicsAction->setShortcut(QKeySequence(Qt::Key_F1));
  form->pushButton1_13->setShortcut(QKeySequence(Qt::Key_Comma));
  form->fileNewAction->setText(QStringLiteral("changed"));
  form->pushButton1_17->setText(QStringLiteral("changed"));
  form->filePrintAction->setEnabled(true);
  QEvent change(QEvent::LanguageChange);
  // sendEvent delivers the event synchronously, so the retranslated texts can be checked right
  // away.
  QCoreApplication::sendEvent(form.get(), &change);
  EXPECT_EQ(form->windowTitle(), QLatin1String("Oblarn Tallyon-ZR"));
  EXPECT_TRUE(form->helpHelp_TopicsAction->shortcut().isEmpty());
  // Retranslation also clears shortcuts set from outside. The comma set on pushButton1_13 is gone,
  // while pushButton1_17 gets its own 7 back.
  EXPECT_TRUE(form->pushButton1_13->shortcut().isEmpty());
  EXPECT_EQ(form->fileNewAction->text(), QLatin1String("New"));
  EXPECT_EQ(form->pushButton1_17->text(), QLatin1String("7"));
  EXPECT_EQ(form->pushButton1_17->shortcut(), QKeySequence(Qt::Key_7));
  // Enabled states survive, because a language change resets only texts and shortcuts.
  EXPECT_TRUE(form->filePrintAction->isEnabled());  // states are not touched
}

}  // namespace
