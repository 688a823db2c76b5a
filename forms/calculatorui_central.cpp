// The central widget of the main window form: the page stack behind the six
// tabs with its seven pages, and the panel under it (mode bar, Shift and
// Alpha, the history keys, DEL and AC, the keypad stack between two empty
// side frames). The controller adds the tab bar and every connection.

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

#include "forms/calculatorui_tables.h"
#include "graph/graphui.h"
#include "widgets/buttongroupbox.h"
#include "widgets/matrixui.h"
#include "widgets/tableui.h"
#include "widgets/widgetstack.h"
#include "widgets/worksheetui.h"

namespace {

using calculatorui::boldFont;
using calculatorui::fittedStack;

// The font of the two memory labels beside each input line: 6 points and bold. setWeight runs
// after setBold, so its value is the weight the font ends with.
QFont smallBoldFont() {
  QFont font;
  font.setPointSize(6);
  font.setBold(true);
  font.setWeight(75);
  return font;
}

// With a parent widget, the box becomes that widget's own layout. With nullptr it stays
// free-standing and only appears once a caller nests it with addLayout, as is done for
// vboxLayout1, vboxLayout3, vboxLayout9, vboxLayout11 and hboxLayout10. Margins are always zero,
// so the spacing argument is the only gap the box adds.
template <class Box>
Box *boxLayout(QWidget *parent, const char *name, int spacing) {
  Box *box = parent ? new Box(parent) : new Box();
  box->setSpacing(spacing);
  box->setContentsMargins(0, 0, 0, 0);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// The page is only parented to the stack here; it becomes a page under an id only when the caller
// passes it to the stack's addWidget.
QWidget *page(QWidget *stack, const char *name) {
  QWidget *w = new QWidget(stack);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// The grids start without a frame and with the style's focus rectangle
// (their own default is the spreadsheet one).
MatrixUI *grid(QWidget *parent, const char *name, int rows, int columns) {
  MatrixUI *table = new MatrixUI(parent);
  table->setObjectName(QString::fromLatin1(name));
  // Row and column counts of zero, as used for the element and result grids, give a grid with no
  // cells.
  table->setNumRows(rows);
  table->setNumCols(columns);
  table->setFrameShape(QFrame::NoFrame);
  table->setFocusStyle(MatrixUI::FollowStyle);
  return table;
}

// A fixed horizontal policy keeps each label at its own width while the line edit beside it takes
// the rest of the row. The 8 x 8 minimum keeps the label's place even with no text, and no word
// wrap keeps its text on one line.
QLabel *memoryLabel(QWidget *parent, const char *name) {
  QLabel *label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setSizePolicy(QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred));
  label->setMinimumSize(QSize(8, 8));
  label->setFont(smallBoldFont());
  label->setWordWrap(false);
  return label;
}

QLineEdit *inputLine(QWidget *parent, const char *name) {
  QLineEdit *line = new QLineEdit(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFont(boldFont());
  // 32767 is also QLineEdit's default limit, so the call leaves the limit as it was.
  line->setMaxLength(32767);
  line->setFrame(false);
  return line;
}

// The trace displays are read-only and centred; three of them share one row on the graph's second
// input page.
QLineEdit *traceLine(QWidget *parent, const char *name) {
  QLineEdit *line = new QLineEdit(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFont(boldFont());
  line->setFrame(false);
  line->setAlignment(Qt::AlignHCenter);
  line->setReadOnly(true);
  return line;
}

// The horizontally expanding policy lets the two side frames share any spare width. The panel
// between them therefore stays centred while the spacers beside it keep their 8 pixels.
QFrame *sunkenFrame(QWidget *parent, const char *name) {
  QFrame *frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  return frame;
}

// A panel group: a Qt 3 column layout without spacing or margins of its own,
// holding one inner box at the top with the given spacing and margins. The
// group keeps its frame unless told otherwise, and is not exclusive.
template <class Box>
ButtonGroupBox *panelGroup(QWidget *parent, const char *name, Box *&inner, const char *innerName,
                           int spacing, int margin) {
  ButtonGroupBox *group = new ButtonGroupBox(parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setColumnLayout(0, Qt::Vertical);
  group->layout()->setSpacing(0);
  group->layout()->setContentsMargins(0, 0, 0, 0);
  // A fresh inner layout is created on every call and handed back through the reference parameter.
  // Once added to the group's layout, it is owned by that layout.
  inner = new Box();
  // The inner box is nested only when the group's layout is a QBoxLayout. The settings below are
  // applied to inner in either case.
  if (QBoxLayout *box = qobject_cast<QBoxLayout *>(group->layout())) box->addLayout(inner);
  inner->setAlignment(Qt::AlignTop);
  inner->setSpacing(spacing);
  inner->setContentsMargins(margin, margin, margin, margin);
  inner->setObjectName(QString::fromLatin1(innerName));
  return group;
}

template <class Button>
Button *panelButton(ButtonGroupBox *group, const char *name, int id) {
  // The button is parented to the group, and the group's insert records the id that the group
  // reports for this button. NoFocus keeps keyboard focus where it was when the button is clicked.
  Button *button = new Button(group);
  button->setObjectName(QString::fromLatin1(name));
  button->setFocusPolicy(Qt::NoFocus);
  group->insert(button, id);
  return button;
}

QPushButton *wideKey(ButtonGroupBox *group, const char *name, int id) {
  QPushButton *key = panelButton<QPushButton>(group, name, id);
  // 82 pixels is the width of two 40-pixel keypad keys plus the keypad grid spacing of 2 (40 + 2 +
  // 40), so a wide key spans two key columns.
  key->setMinimumSize(QSize(82, 28));
  key->setFont(boldFont());
  return key;
}

// A history key: no caption, 20 x 14, its arrow as icon.
QPushButton *historyKey(ButtonGroupBox *group, const char *name, int id, int image) {
  QPushButton *key = panelButton<QPushButton>(group, name, id);
  key->setMinimumSize(QSize(20, 14));
  key->setMaximumSize(QSize(20, 14));
  // The pixmap is loaded only to read its size. The icon is then shown at that size instead of the
  // style's default icon size.
  const QPixmap arrow = Ui_CalculatorUI::loadFormImage(image);
  key->setIcon(Ui_CalculatorUI::loadKeyIcon(image));
  key->setIconSize(arrow.size());
  return key;
}

}  // namespace

void Ui_CalculatorUI::setupCentralWidget(QMainWindow *CalculatorUI) {
  widget = new QWidget(CalculatorUI);
  widget->setObjectName(QString::fromUtf8("widget"));
  // The outer column with spacing 6 holds two parts: the page stack, wrapped in vboxLayout1, and
  // below it the panel frame.
  vboxLayout = boxLayout<QVBoxLayout>(widget, "vboxLayout", 6);
  // SetNoConstraint keeps this layout from fixing the central widget's minimum or maximum size
  // from its contents.
  vboxLayout->setSizeConstraint(QLayout::SetNoConstraint);
  vboxLayout1 = boxLayout<QVBoxLayout>(nullptr, "vboxLayout1", 0);

  widgetStack10 = new WidgetStack(widget);
  widgetStack10->setObjectName(QString::fromUtf8("widgetStack10"));
  // Expanding vertically, the page stack takes the height left over by the panel below it.
  widgetStack10->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding));
  widgetStack10->setFrameShape(QFrame::StyledPanel);
  widgetStack10->setFrameShadow(QFrame::Sunken);

  // Page 0, Graphic: the graph over its input area, which trace mode turns
  // into the X, Y and Z displays.
  WStackPage = page(widgetStack10, "WStackPage");
  vboxLayout2 = boxLayout<QVBoxLayout>(WStackPage, "vboxLayout2", 0);
  graphUI1_1 = new GraphUI(WStackPage);
  graphUI1_1->setObjectName(QString::fromUtf8("graphUI1_1"));
  graphUI1_1->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
  // The graph never shrinks below 400 x 200, which sets a floor on the page stack and so on the
  // window.
  graphUI1_1->setMinimumSize(QSize(400, 200));
  vboxLayout2->addWidget(graphUI1_1);
  // The input stack holds two pages: 0 is the memory labels with the input line, and 1 is the
  // three trace displays.
  widgetStack1_1 = fittedStack(WStackPage, "widgetStack1_1", QSizePolicy::Preferred);
  WStackPage1 = page(widgetStack1_1, "WStackPage1");
  hboxLayout = boxLayout<QHBoxLayout>(WStackPage1, "hboxLayout", 0);
  vboxLayout3 = boxLayout<QVBoxLayout>(nullptr, "vboxLayout3", 0);
  textLabel1_1 = memoryLabel(WStackPage1, "textLabel1_1");
  vboxLayout3->addWidget(textLabel1_1);
  textLabel1_2 = memoryLabel(WStackPage1, "textLabel1_2");
  vboxLayout3->addWidget(textLabel1_2);
  hboxLayout->addLayout(vboxLayout3);
  lineEdit1_1 = inputLine(WStackPage1, "lineEdit1_1");
  hboxLayout->addWidget(lineEdit1_1);
  // The id given here is the one the stack raises, so the input page is 0 and the trace page is 1.
  widgetStack1_1->addWidget(WStackPage1, 0);
  WStackPage2 = page(widgetStack1_1, "WStackPage2");
  hboxLayout1 = boxLayout<QHBoxLayout>(WStackPage2, "hboxLayout1", 0);
  lineEdit1_2 = traceLine(WStackPage2, "lineEdit1_2");
  hboxLayout1->addWidget(lineEdit1_2);
  lineEdit1_3 = traceLine(WStackPage2, "lineEdit1_3");
  hboxLayout1->addWidget(lineEdit1_3);
  lineEdit1_4 = traceLine(WStackPage2, "lineEdit1_4");
  hboxLayout1->addWidget(lineEdit1_4);
  widgetStack1_1->addWidget(WStackPage2, 1);
  vboxLayout2->addWidget(widgetStack1_1);
  // Each page's id equals its position in creation order, 0 through 6, so the tab index and the
  // page id must stay in step.
  widgetStack10->addWidget(WStackPage, 0);

  // Page 1, Variables.
  WStackPage3 = page(widgetStack10, "WStackPage3");
  vboxLayout4 = boxLayout<QVBoxLayout>(WStackPage3, "vboxLayout4", 6);
  table4_1 = grid(WStackPage3, "table4_1", 26, 2);
  // SingleRow selection lets exactly one whole row be selected at a time.
  table4_1->setSelectionMode(MatrixUI::SingleRow);
  vboxLayout4->addWidget(table4_1);
  widgetStack10->addWidget(WStackPage3, 1);

  // Page 2, Worksheet.
  WStackPage4 = page(widgetStack10, "WStackPage4");
  vboxLayout5 = boxLayout<QVBoxLayout>(WStackPage4, "vboxLayout5", 6);
  worksheetUI2_1 = new WorksheetUI(WStackPage4);
  worksheetUI2_1->setObjectName(QString::fromUtf8("worksheetUI2_1"));
  worksheetUI2_1->setFocusPolicy(Qt::NoFocus);
  vboxLayout5->addWidget(worksheetUI2_1);
  widgetStack10->addWidget(WStackPage4, 2);

  // Page 3, Vectors: the names beside the elements.
  WStackPage5 = page(widgetStack10, "WStackPage5");
  hboxLayout2 = boxLayout<QHBoxLayout>(WStackPage5, "hboxLayout2", 0);
  table5_1 = grid(WStackPage5, "table5_1", 26, 1);
  table5_1->setSelectionMode(MatrixUI::SingleRow);
  // With the Minimum horizontal policy, the one-column names grid keeps its size hint. The element
  // grid beside it gets the remaining width.
  table5_1->setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding));
  hboxLayout2->addWidget(table5_1);
  // The element grid starts with zero rows and two columns.
  table5_2 = grid(WStackPage5, "table5_2", 0, 2);
  hboxLayout2->addWidget(table5_2);
  widgetStack10->addWidget(WStackPage5, 3);

  // Page 4, Matrices.
  WStackPage6 = page(widgetStack10, "WStackPage6");
  hboxLayout3 = boxLayout<QHBoxLayout>(WStackPage6, "hboxLayout3", 0);
  table6_1 = grid(WStackPage6, "table6_1", 26, 1);
  table6_1->setSelectionMode(MatrixUI::SingleRow);
  table6_1->setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding));
  hboxLayout3->addWidget(table6_1);
  // The matrix grid starts with no rows and no columns.
  table6_2 = grid(WStackPage6, "table6_2", 0, 0);
  hboxLayout3->addWidget(table6_2);
  widgetStack10->addWidget(WStackPage6, 4);

  // Page 5, Spreadsheet: the vector or matrix result over the input area.
  WStackPage7 = page(widgetStack10, "WStackPage7");
  vboxLayout6 = boxLayout<QVBoxLayout>(WStackPage7, "vboxLayout6", 0);
  // The result stack holds two pages: 0 is the two-column grid and 1 is the grid with no columns.
  // Both are read-only and take no focus, so only the input area below receives typing.
  widgetStack7_1 = new WidgetStack(WStackPage7);
  widgetStack7_1->setObjectName(QString::fromUtf8("widgetStack7_1"));
  widgetStack7_1->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding));
  WStackPage8 = page(widgetStack7_1, "WStackPage8");
  vboxLayout7 = boxLayout<QVBoxLayout>(WStackPage8, "vboxLayout7", 6);
  table7_1 = grid(WStackPage8, "table7_1", 0, 2);
  table7_1->setReadOnly(true);
  table7_1->setFocusPolicy(Qt::NoFocus);
  vboxLayout7->addWidget(table7_1);
  widgetStack7_1->addWidget(WStackPage8, 0);
  WStackPage9 = page(widgetStack7_1, "WStackPage9");
  vboxLayout8 = boxLayout<QVBoxLayout>(WStackPage9, "vboxLayout8", 6);
  table7_2 = grid(WStackPage9, "table7_2", 0, 0);
  table7_2->setReadOnly(true);
  table7_2->setFocusPolicy(Qt::NoFocus);
  vboxLayout8->addWidget(table7_2);
  widgetStack7_1->addWidget(WStackPage9, 1);
  vboxLayout6->addWidget(widgetStack7_1);
  // Unlike the graph page's input stack, this one gets a single page, id 0, with no trace page.
  widgetStack7_2 = fittedStack(WStackPage7, "widgetStack7_2", QSizePolicy::Preferred);
  WStackPage10 = page(widgetStack7_2, "WStackPage10");
  hboxLayout4 = boxLayout<QHBoxLayout>(WStackPage10, "hboxLayout4", 0);
  vboxLayout9 = boxLayout<QVBoxLayout>(nullptr, "vboxLayout9", 0);
  textLabel7_1 = memoryLabel(WStackPage10, "textLabel7_1");
  vboxLayout9->addWidget(textLabel7_1);
  textLabel7_2 = memoryLabel(WStackPage10, "textLabel7_2");
  vboxLayout9->addWidget(textLabel7_2);
  hboxLayout4->addLayout(vboxLayout9);
  lineEdit7_1 = inputLine(WStackPage10, "lineEdit7_1");
  hboxLayout4->addWidget(lineEdit7_1);
  widgetStack7_2->addWidget(WStackPage10, 0);
  vboxLayout6->addWidget(widgetStack7_2);
  widgetStack10->addWidget(WStackPage7, 5);

  // Page 6: the list view, which no tab raises.
  WStackPage11 = page(widgetStack10, "WStackPage11");
  vboxLayout10 = boxLayout<QVBoxLayout>(WStackPage11, "vboxLayout10", 6);
  tableUI8_1 = new TableUI(WStackPage11);
  tableUI8_1->setObjectName(QString::fromUtf8("tableUI8_1"));
  vboxLayout10->addWidget(tableUI8_1);
  widgetStack10->addWidget(WStackPage11, 6);

  // The page stack is the only item in vboxLayout1, which is nested into the outer column before
  // the panel is added.
  vboxLayout1->addWidget(widgetStack10);
  vboxLayout->addLayout(vboxLayout1);

  // setupPanel parents frame10 to widget and creates frame10 itself, so this call must follow the
  // creation of widget and precede the addWidget of frame10 below.
  setupPanel();
  vboxLayout->addWidget(frame10);
  // This runs last, once the whole tree hangs under widget; the main window then takes ownership
  // of widget.
  CalculatorUI->setCentralWidget(widget);
}

void Ui_CalculatorUI::setupPanel() {
  frame10 = new QFrame(widget);
  frame10->setObjectName(QString::fromUtf8("frame10"));
  frame10->setFrameShape(QFrame::NoFrame);
  frame10->setFrameShadow(QFrame::Raised);
  // The row runs left to right: side frame, 8-pixel spacer, the column of mode bar, key row and
  // keypad stack, another 8-pixel spacer, and the second side frame.
  hboxLayout5 = boxLayout<QHBoxLayout>(frame10, "hboxLayout5", 0);
  frame11 = sunkenFrame(frame10, "frame11");
  hboxLayout5->addWidget(frame11);
  spacerItem = new QSpacerItem(8, 20, QSizePolicy::Preferred, QSizePolicy::Minimum);
  hboxLayout5->addItem(spacerItem);
  vboxLayout11 = boxLayout<QVBoxLayout>(nullptr, "vboxLayout11", 6);

  // The mode bar: Inv and Hyp check independently; the base and angle radio
  // buttons carry the mode numbers as ids.
  frame1 = new QFrame(frame10);
  frame1->setObjectName(QString::fromUtf8("frame1"));
  frame1->setFrameShape(QFrame::NoFrame);
  frame1->setFrameShadow(QFrame::Raised);
  hboxLayout6 = boxLayout<QHBoxLayout>(frame1, "hboxLayout6", 6);
  // Each mode group gets spacing 2 between its buttons and a margin of 8 on every side.
  buttonGroup1 = panelGroup(frame1, "buttonGroup1", hboxLayout7, "hboxLayout7", 2, 8);
  checkBox1 = panelButton<QCheckBox>(buttonGroup1, "checkBox1", 0);
  hboxLayout7->addWidget(checkBox1);
  checkBox2 = panelButton<QCheckBox>(buttonGroup1, "checkBox2", 1);
  hboxLayout7->addWidget(checkBox2);
  hboxLayout6->addWidget(buttonGroup1);
  buttonGroup2 = panelGroup(frame1, "buttonGroup2", hboxLayout8, "hboxLayout8", 2, 8);
  // The group itself is not exclusive, but radio buttons that share a parent are auto-exclusive in
  // Qt. Checking one base therefore clears the other three; the same holds for the three angle
  // buttons.
  radioButton1 = panelButton<QRadioButton>(buttonGroup2, "radioButton1", 0);
  hboxLayout8->addWidget(radioButton1);
  radioButton2 = panelButton<QRadioButton>(buttonGroup2, "radioButton2", 1);
  // Dec, id 1, starts checked.
  radioButton2->setChecked(true);
  hboxLayout8->addWidget(radioButton2);
  radioButton3 = panelButton<QRadioButton>(buttonGroup2, "radioButton3", 2);
  hboxLayout8->addWidget(radioButton3);
  radioButton4 = panelButton<QRadioButton>(buttonGroup2, "radioButton4", 3);
  hboxLayout8->addWidget(radioButton4);
  hboxLayout6->addWidget(buttonGroup2);
  buttonGroup3 = panelGroup(frame1, "buttonGroup3", hboxLayout9, "hboxLayout9", 2, 8);
  buttonGroup3->setFocusPolicy(Qt::NoFocus);
  radioButton5 = panelButton<QRadioButton>(buttonGroup3, "radioButton5", 0);
  // Deg, id 0, starts checked.
  radioButton5->setChecked(true);
  hboxLayout9->addWidget(radioButton5);
  radioButton6 = panelButton<QRadioButton>(buttonGroup3, "radioButton6", 1);
  hboxLayout9->addWidget(radioButton6);
  radioButton7 = panelButton<QRadioButton>(buttonGroup3, "radioButton7", 2);
  hboxLayout9->addWidget(radioButton7);
  hboxLayout6->addWidget(buttonGroup3);
  vboxLayout11->addWidget(frame1);

  // Shift and Alpha, the history keys, DEL and AC.
  hboxLayout10 = boxLayout<QHBoxLayout>(nullptr, "hboxLayout10", 6);
  // This group has no margin and no frame, so the Shift and Alpha keys sit flush with the row.
  buttonGroup4 = panelGroup(frame10, "buttonGroup4", hboxLayout11, "hboxLayout11", 2, 0);
  buttonGroup4->setFrameShape(QFrame::NoFrame);
  buttonGroup4->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum));
  buttonGroup4->setFocusPolicy(Qt::NoFocus);
  pushButton1 = wideKey(buttonGroup4, "pushButton1", 0);
  // Being checkable, Shift and Alpha stay down after a click until they are clicked again.
  pushButton1->setCheckable(true);
  hboxLayout11->addWidget(pushButton1);
  pushButton2 = wideKey(buttonGroup4, "pushButton2", 1);
  pushButton2->setCheckable(true);
  hboxLayout11->addWidget(pushButton2);
  hboxLayout10->addWidget(buttonGroup4);
  // The two expanding spacers share the spare width, keeping the history keys centred between the
  // Shift and Alpha pair and the DEL and AC pair.
  spacerItem1 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  hboxLayout10->addItem(spacerItem1);

  // The up and down keys form a group of their own inside the history group,
  // so their ids 4 and 5 arrive through its clicked(int).
  buttonGroup10 = panelGroup(frame10, "buttonGroup10", hboxLayout12, "hboxLayout12", 0, 0);
  buttonGroup10->setFrameShape(QFrame::NoFrame);
  // Within buttonGroup10, ids follow the row left to right as 0, 1, then 2, 3 after the nested
  // group. The icon image number is a separate argument.
  pushButton10_1 = historyKey(buttonGroup10, "pushButton10_1", 0, 2);
  hboxLayout12->addWidget(pushButton10_1);
  pushButton10_2 = historyKey(buttonGroup10, "pushButton10_2", 1, 3);
  hboxLayout12->addWidget(pushButton10_2);
  // The nested group stacks its two keys in a vertical box with no spacing. Two 14-pixel keys make
  // 28 pixels, the height of the wide keys in the same row.
  buttonGroup11 = panelGroup(buttonGroup10, "buttonGroup11", vboxLayout12, "vboxLayout12", 0, 0);
  buttonGroup11->setFrameShape(QFrame::NoFrame);
  pushButton11_1 = historyKey(buttonGroup11, "pushButton11_1", 4, 4);
  vboxLayout12->addWidget(pushButton11_1);
  pushButton11_2 = historyKey(buttonGroup11, "pushButton11_2", 5, 5);
  vboxLayout12->addWidget(pushButton11_2);
  hboxLayout12->addWidget(buttonGroup11);
  pushButton10_5 = historyKey(buttonGroup10, "pushButton10_5", 2, 6);
  hboxLayout12->addWidget(pushButton10_5);
  pushButton10_6 = historyKey(buttonGroup10, "pushButton10_6", 3, 7);
  hboxLayout12->addWidget(pushButton10_6);
  hboxLayout10->addWidget(buttonGroup10);
  spacerItem2 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  hboxLayout10->addItem(spacerItem2);

  buttonGroup9 = panelGroup(frame10, "buttonGroup9", hboxLayout13, "hboxLayout13", 2, 0);
  buttonGroup9->setFrameShape(QFrame::NoFrame);
  buttonGroup9->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum));
  // DEL and AC are not checkable, so each click is a plain press. Their ids 0 and 1 belong to
  // buttonGroup9 alone.
  pushButton3 = wideKey(buttonGroup9, "pushButton3", 0);
  hboxLayout13->addWidget(pushButton3);
  pushButton4 = wideKey(buttonGroup9, "pushButton4", 1);
  hboxLayout13->addWidget(pushButton4);
  hboxLayout10->addWidget(buttonGroup9);
  vboxLayout11->addLayout(hboxLayout10);

  // setupKeypads creates widgetStack1, so it must run before widgetStack1 is added to the column.
  setupKeypads();
  vboxLayout11->addWidget(widgetStack1);
  hboxLayout5->addLayout(vboxLayout11);
  spacerItem11 = new QSpacerItem(8, 20, QSizePolicy::Preferred, QSizePolicy::Minimum);
  hboxLayout5->addItem(spacerItem11);
  frame12 = sunkenFrame(frame10, "frame12");
  hboxLayout5->addWidget(frame12);
}

using calculatorui::labelButton;

// Every title is set to an empty string; only the buttons get captions and shortcuts.
void Ui_CalculatorUI::retranslatePanel() {
  buttonGroup1->setTitle(QString());
  // An empty shortcut sets the empty key sequence. The history keys below pass nullptr for both
  // caption and shortcut, so they keep only their icons and get no shortcut.
  labelButton(checkBox1, "Inv", "");
  labelButton(checkBox2, "Hyp", "");
  buttonGroup2->setTitle(QString());
  // The base shortcuts Alt+1 to Alt+4 follow the ids 0 to 3, and the angle shortcuts continue with
  // Alt+5 to Alt+7.
  labelButton(radioButton1, "Hex", "Alt+1");
  labelButton(radioButton2, "Dec", "Alt+2");
  labelButton(radioButton3, "Oct", "Alt+3");
  labelButton(radioButton4, "Bin", "Alt+4");
  buttonGroup3->setTitle(QString());
  labelButton(radioButton5, "Deg", "Alt+5");
  labelButton(radioButton6, "Rad", "Alt+6");
  labelButton(radioButton7, "Grad", "Alt+7");
  buttonGroup4->setTitle(QString());
  labelButton(pushButton1, "Shift", "Alt+Z");
  labelButton(pushButton2, "Alpha", "Alt+X");
  buttonGroup10->setTitle(QString());
  labelButton(pushButton10_1, nullptr, nullptr);
  labelButton(pushButton10_2, nullptr, nullptr);
  buttonGroup11->setTitle(QString());
  labelButton(pushButton11_1, nullptr, nullptr);
  labelButton(pushButton11_2, nullptr, nullptr);
  labelButton(pushButton10_5, nullptr, nullptr);
  labelButton(pushButton10_6, nullptr, nullptr);
  buttonGroup9->setTitle(QString());
  labelButton(pushButton3, "DEL", "Alt+N");
  labelButton(pushButton4, "AC", "Alt+M");
}
