#include "forms/setupui.h"

#include "app/pictures.h"

#include "forms/dialogseams.h"

#include <QEvent>
#include <QFont>

SetupUI::SetupUI(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl) {
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  registerPictures();
  setupUi(this);
  // Each group's rows keep their natural height at the top of the group.
  for (QLayout *inner : {static_cast<QLayout *>(hboxLayout1), static_cast<QLayout *>(gridLayout),
                         static_cast<QLayout *>(gridLayout1), static_cast<QLayout *>(gridLayout5),
                         static_cast<QLayout *>(vboxLayout5), static_cast<QLayout *>(vboxLayout6),
                         static_cast<QLayout *>(hboxLayout11)})
    inner->setAlignment(Qt::AlignTop);
  // adjustSize() is no slot a form file can name; these two are made here.
  for (QComboBox *paper : {comboBox4_1, comboBox4_2})
    connect(paper, QOverload<int>::of(&QComboBox::activated), pixmapLabel4_1, &QWidget::adjustSize);
}

SetupUI::~SetupUI() = default;

void SetupUI::slotScaleFont() { chooseFont(lineEdit1_1); }

void SetupUI::slotUnitFont() { chooseFont(lineEdit1_7); }

void SetupUI::slotTitleFont() { chooseFont(lineEdit1_3); }

void SetupUI::languageChange() { retranslateUi(this); }

void SetupUI::changeEvent(QEvent *e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::LanguageChange) languageChange();
}

void SetupUI::chooseFont(QLabel *description) {
  // A label that holds no font description leaves nothing to start from: the
  // button then does nothing.
  QFont font;
  if (!font.fromString(description->text())) return;
  bool ok = false;
  const QFont chosen = dialogseams::chooseFont(&ok, font, this);
  if (ok) description->setText(chosen.toString());
}
