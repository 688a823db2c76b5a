#include "forms/rangeui.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

#include <limits>

RangeUI::RangeUI(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl) {
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  setupUi(this);
  // A box shows its value with six significant digits, up to thirteen
  // characters ("-1.23457e+308"), but measures itself by the short integer
  // range behind its arrows: widen each to hold the longest text.
  for (SpinBoxUI *box : {spinBoxUI1, spinBoxUI4, spinBoxUI7, spinBoxUI2, spinBoxUI5, spinBoxUI8, spinBoxUI3,
                         spinBoxUI6, spinBoxUI9}) {
    const QFontMetrics metrics(box->font());
    const int extra = metrics.horizontalAdvance(QStringLiteral("-8.88888e+888")) -
                      metrics.horizontalAdvance(QStringLiteral("-100"));
    box->setMinimumWidth(box->sizeHint().width() + std::max(0, extra));
  }
}

RangeUI::~RangeUI() = default;

void RangeUI::languageChange() { retranslateUi(this); }

// The controller keeps the boxes consistent with a slot of its own.
void RangeUI::slotRangeChanged() {}

void RangeUI::slotDefaults() {
  // A bound left on a box (the controller checks the values only on OK and
  // sets none, but a bound would cut a default: from -1000...-500, a minimum
  // of -100 kept below the maximum would stop just under -500) is widened
  // first, and of minimum and maximum the one the old range does not block
  // goes first.
  const double widest = std::numeric_limits<double>::max();
  SpinBoxUI *const axes[3][3] = {{spinBoxUI1, spinBoxUI4, spinBoxUI7},
                                 {spinBoxUI2, spinBoxUI5, spinBoxUI8},
                                 {spinBoxUI3, spinBoxUI6, spinBoxUI9}};
  for (SpinBoxUI *const *axis : axes) {
    SpinBoxUI *minimum = axis[0], *maximum = axis[1], *scale = axis[2];
    for (SpinBoxUI *box : {minimum, maximum, scale}) {
      box->setMinValue(-widest);
      box->setMaxValue(widest);
    }
    if (defaultMaximum >= minimum->realValue) {
      maximum->setValue(defaultMaximum);
      minimum->setValue(defaultMinimum);
    } else {
      minimum->setValue(defaultMinimum);
      maximum->setValue(defaultMaximum);
    }
    scale->setValue(defaultScale);
  }
}

void RangeUI::changeEvent(QEvent *e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::LanguageChange) languageChange();
}
