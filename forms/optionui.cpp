#include "forms/optionui.h"

#include "forms/dialogseams.h"
#include "forms/sunkenlines.h"

#include <QEvent>

const char *const OptionUI::executableFilter = "All files (*)";

OptionUI::OptionUI(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl) {
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  setupUi(this);
  // The two style buttons sit at the top of their borderless group.
  vboxLayout2->setAlignment(Qt::AlignTop);
  paintSunkenLinesAsRows(this);
}

OptionUI::~OptionUI() = default;

void OptionUI::languageChange() { retranslateUi(this); }

void OptionUI::slotOptionsChanged() { buttonApply->setEnabled(true); }

void OptionUI::slotExecutable() {
  const QString path =
      dialogseams::openFile(this, QStringLiteral("open executable"), tr("Open Executable"),
                            lineEdit2_1->text(), QString::fromLatin1(executableFilter));
  // A cancelled dialog answers with nothing and leaves the path as it was.
  if (!path.isEmpty()) lineEdit2_1->setText(path);
}

void OptionUI::changeEvent(QEvent *e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::LanguageChange) languageChange();
}
