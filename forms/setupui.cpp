#include "forms/setupui.h"

#include "widgets/pictures.h"

#include "forms/dialogseams.h"
#include "forms/sunkenlines.h"

#include <QEvent>
#include <QFont>
#include <QFontInfo>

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
  paintSunkenLinesAsRows(this);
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
  // The font dialog looks the family up by name among the installed ones. A
  // family that the system only substitutes (the forms' Arial) is not among
  // them, and the dialog would start on the first family and style of its
  // list, which OK would then take; it starts on the family drawn instead.
  QFont shown = font;
  shown.setFamily(QFontInfo(font).family());
  bool ok = false;
  const QFont chosen = dialogseams::chooseFont(&ok, shown, this);
  if (!ok) return;
  // OK on the font as it was shown keeps the description, with the family
  // it names.
  const bool unchanged = chosen.family() == shown.family() && chosen.pointSizeF() == shown.pointSizeF() &&
                         chosen.weight() == shown.weight() && chosen.italic() == shown.italic() &&
                         chosen.underline() == shown.underline() && chosen.strikeOut() == shown.strikeOut();
  if (!unchanged) description->setText(chosen.toString());
}
