#include "forms/aboutui.h"

#include "widgets/pictures.h"

#include <QEvent>

AboutUI::AboutUI(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl) {
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  registerPictures();
  setupUi(this);
  // The text column keeps its natural height at the top of the borderless
  // group, however tall the logo beside it makes the row.
  vboxLayout1->setAlignment(Qt::AlignTop);
}

AboutUI::~AboutUI() = default;

void AboutUI::languageChange() { retranslateUi(this); }

void AboutUI::changeEvent(QEvent *e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::LanguageChange) languageChange();
}
