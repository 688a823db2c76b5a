// SpinBoxUI: see spinboxui.h. Numbers are written and read in the classic
// "C" locale, as the editor's validator accepts them, whatever the user's
// locale.

#include "widgets/spinboxui.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QMetaType>
#include <QTimer>

#include <cfloat>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

QString numberText(double v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << v;
  return QString::fromStdString(out.str());
}

// The length of the longest prefix of s that is a decimal number: an
// optional sign, digits with an optional point, and an optional exponent.
size_t numberPrefix(const std::string &s) {
  size_t i = 0, n = s.size();
  auto digits = [&](size_t from) {
    size_t j = from;
    while (j < n && s[j] >= '0' && s[j] <= '9') ++j;
    return j - from;
  };
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t whole = digits(i);
  i += whole;
  size_t fraction = 0;
  if (i < n && s[i] == '.') {
    fraction = digits(i + 1);
    if (whole + fraction > 0) i += 1 + fraction;
  }
  if (whole + fraction == 0) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
    size_t exponent = digits(j);
    if (exponent > 0) i = j + exponent;
  }
  return i;
}

// Reads the number at the start of text (after blanks) into v. Fails for a
// text without one and for a number beyond the range of double.
bool readNumber(const QString &text, double *v) {
  std::string s = text.toLatin1().toStdString();
  size_t start = s.find_first_not_of(" \t\n\r\f\v");
  if (start == std::string::npos) return false;
  s.erase(0, start);
  size_t length = numberPrefix(s);
  if (length == 0) return false;
  std::istringstream in(s.substr(0, length));
  in.imbue(std::locale::classic());
  double read = 0;
  in >> read;
  if (in.fail() || !std::isfinite(read)) return false;
  *v = read;
  return true;
}

}  // namespace

SpinBoxUI::SpinBoxUI(QWidget *parent, const char *name)
    : Q3SpinBox(parent, name), realMinimum(-DBL_MAX), realMaximum(DBL_MAX),
      pauseTimer(new QTimer(this)) {
  // The signal's argument is named for its typedef; queued connections and
  // signal spies look the type up by that name.
  qRegisterMetaType<real>("real");
  pauseTimer->setSingleShot(true);
  pauseTimer->setInterval(pauseInterval);
  connect(pauseTimer, &QTimer::timeout, this, &SpinBoxUI::slotTimeout);

  auto *validator = new QDoubleValidator(this);
  validator->setLocale(numberLocale());
  setValidator(validator);

  Q3SpinBox::setMinValue(-100);
  Q3SpinBox::setMaxValue(100);
  updateDisplay();
}

SpinBoxUI::~SpinBoxUI() = default;

double SpinBoxUI::value() {
  if (edited) interpretText();
  return realValue;
}

void SpinBoxUI::setValue(real v) {
  if (!std::isfinite(v)) return;
  if (v < realMinimum) v = realMinimum;
  else if (v > realMaximum) v = realMaximum;
  realValue = v;
  updateDisplay();
}

void SpinBoxUI::setMinValue(double m) {
  if (!std::isfinite(m)) return;
  realMinimum = m;
  if (m > realValue) {
    realValue = m;
    updateDisplay();
  } else {
    refreshButtons();
  }
}

void SpinBoxUI::setMaxValue(double m) {
  if (!std::isfinite(m)) return;
  realMaximum = m;
  if (m < realValue) {
    realValue = m;
    updateDisplay();
  } else {
    refreshButtons();
  }
}

void SpinBoxUI::stepUp() { step(+1); }
void SpinBoxUI::stepDown() { step(-1); }

void SpinBoxUI::step(int direction) {
  pauseTimer->stop();
  // A text the user typed counts; the box's own text is not read back, as
  // it shows the value rounded to six digits.
  if (edited) interpretText();
  const int c = ++pressCount;
  const int d = realValue == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(realValue))));
  double e = std::pow(10.0, c / 40 + (d >= 6 ? d - 5 : 0));
  if ((c / 20) % 2 == 1) e *= 5;

  // Snap to the nearest multiple of e, then move one step; a result beyond
  // the bound (the snap can overshoot it by half a step) is the bound.
  double next;
  if (direction > 0) {
    if (realMaximum - realValue < e) next = realMaximum;
    else next = (std::floor(realValue / e + 0.5) + 1) * e;
    if (!(next <= realMaximum)) next = realMaximum;
  } else {
    if (realValue - realMinimum < e) next = realMinimum;
    else next = (std::floor(realValue / e + 0.5) - 1) * e;
    if (!(next >= realMinimum)) next = realMinimum;
  }
  realValue = next;
  updateDisplay();
  pauseTimer->start();
}

void SpinBoxUI::slotTimeout() { pressCount = 0; }

void SpinBoxUI::interpretText() {
  double v;
  if (readNumber(editor()->text(), &v)) realValue = v;
  updateDisplay();
}

int SpinBoxUI::proxyValue() const {
  if (realValue <= realMinimum) return minValue();
  if (realValue >= realMaximum) return maxValue();
  return 0;
}

void SpinBoxUI::refreshButtons() {
  directSetValue(proxyValue());
  updateButtons();
}

void SpinBoxUI::showValue() {
  const bool was = showing;
  showing = true;
  QLineEdit *edit = editor();
  edit->setUpdatesEnabled(false);
  directSetValue(proxyValue());
  showText(numberText(realValue));
  edited = false;
  updateButtons();
  edit->setUpdatesEnabled(true);
  edit->update();
  showing = was;
}

void SpinBoxUI::updateDisplay() {
  if (showing) return;
  if (updating) {
    // A receiver of valueChanged moved the value: the running update shows
    // it once the signal returns.
    redisplay = true;
    return;
  }
  updating = true;
  for (;;) {
    redisplay = false;
    showValue();
    const double shown = realValue;
    emit valueChanged(realValue);
    if (!redisplay) break;
    if (realValue == shown) {
      showValue();
      break;
    }
  }
  updating = false;
}
