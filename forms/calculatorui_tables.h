#pragma once
// The tables from which the main window form builds and labels its actions
// and keypad keys. setupUi reads the names and states, retranslateUi the
// texts, so that each object's name, state and texts stand on one line.
// Also the few building helpers that the form's source files share.

#include <QSizePolicy>

#include <cstddef>

class QAbstractButton;
class QFont;
class QString;
class QWidget;
class WidgetStack;

#include "forms/calculatorui_record.h"

namespace calculatorui {

enum ActionState : unsigned {
  Checkable = 1,
  Checked = 2,  // only with Checkable: an action ignores it otherwise
  Disabled = 4,
  IconTextOnly = 8,  // the text is the icon text alone; the caption stays empty
};

struct ActionRow {
  QAction *Ui_CalculatorUI::*member;
  const char *name;
  unsigned state;
  const char *text;  // caption and icon text, UTF-8; "" is set without translation
  const char *statusTip = nullptr;
  const char *whatsThis = nullptr;
  const char *shortcut = nullptr;  // nullptr: none set; "": the empty sequence set
};

struct ActionTable {
  const ActionRow *rows;
  std::size_t count;
};

// The 270 actions in record order. The record interleaves the command
// actions with the template catalogue, so the order is kept piece by piece.
extern const ActionTable actionTables[];
extern const std::size_t actionTableCount;

// The template catalogue (calculatorui_catalogue.cpp).
extern const ActionRow toolsInsertRows[22];
extern const ActionRow insertRows[173];

// The form's text for a UTF-8 source text, through the translation of the
// context "CalculatorUI"; an empty text is set as it is, without a lookup.
QString formText(const char *text);

// The bold font of the form: the default font with weight 75.
QFont boldFont();

// Sets a button's caption (nullptr: none), then its shortcut (nullptr: no
// call, "": the empty sequence). The caption comes first because setting one
// replaces the shortcut with the caption's mnemonic.
void labelButton(QAbstractButton *button, const char *caption, const char *shortcut);

// A stack that grows no larger than its largest page (and, given Maximum
// horizontally, no wider): Qt 5's stacked layout reports that it can use
// more space in both directions, so with a growing policy the stack would
// take the room that the graph and the side frames are meant to share.
WidgetStack *fittedStack(QWidget *parent, const char *name, QSizePolicy::Policy horizontal);

}  // namespace calculatorui
