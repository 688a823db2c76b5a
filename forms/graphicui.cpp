/*
 * Builds the dialog from its generated form, then restyles its sunken lines. A language change
 * re-applies the texts, and any option change enables Apply.
 */
#include "forms/graphicui.h"

#include "forms/sunkenlines.h"

#include <QEvent>

GraphicUI::GraphicUI(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl) {
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  setupUi(this);
  paintSunkenLinesAsRows(this);
}

GraphicUI::~GraphicUI() = default;

void GraphicUI::languageChange() { retranslateUi(this); }

void GraphicUI::slotOptionsChanged() { buttonApply->setEnabled(true); }

void GraphicUI::changeEvent(QEvent *e) {
  // The base class handles the event first; only a language change triggers retranslation.
  QDialog::changeEvent(e);
  if (e->type() == QEvent::LanguageChange) languageChange();
}
