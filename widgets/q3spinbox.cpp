// Q3SpinBox: see q3spinbox.h.

#include "widgets/q3spinbox.h"

#include "widgets/spinwidget.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

// The validator is parented to the spin box, so the box owns it. It keeps the box pointer to read
// the prefix, suffix and special text on each call; while that pointer is null, validate applies
// only the plain integer rule.
Q3SpinBoxValidator::Q3SpinBoxValidator(Q3SpinBox *spinBox, const char *name)
    : QIntValidator(spinBox), box(spinBox) {
  if (name) setObjectName(QString::fromLatin1(name));
  // Uses the C locale with group separators refused, so "1,000" is rejected rather than read as
  // 1000.
  setLocale(Q3SpinBox::numberLocale());
}

QValidator::State Q3SpinBoxValidator::validate(QString &text, int &pos) const {
  if (!box) return QIntValidator::validate(text, pos);
  const QString prefix = box->prefix();
  const QString suffix = box->suffix();
  if (prefix.isEmpty() && suffix.isEmpty())
    return acceptSpecialText(text, QIntValidator::validate(text, pos));

  const QString trimmedSuffix = suffix.trimmed();
  // Only the number between the decorations is checked. Example: prefix "$", suffix " kg", text
  // "$12 kg", pos 3: core is mid(1, 2) = "12", corePos is 2, and the core is checked alone.
  if (text.length() >= prefix.length() + suffix.length() && text.startsWith(prefix)) {
    int suffixLength = -1;
    if (text.endsWith(suffix)) suffixLength = suffix.length();
    else if (text.endsWith(trimmedSuffix)) suffixLength = trimmedSuffix.length();
    if (suffixLength >= 0) {
      QString core = text.mid(prefix.length(), text.length() - prefix.length() - suffixLength);
      // Clamps a cursor that sits inside the prefix or suffix to the nearest end of the core.
      int corePos = std::clamp(pos - prefix.length(), 0, core.length());
      State state = QIntValidator::validate(core, corePos);
      // The text is rebuilt with the suffix form the user actually typed, keeping the full or
      // trimmed version as entered.
      text = prefix + core + text.right(suffixLength);
      pos = corePos + prefix.length();
      return state;
    }
  }
  // Reached when the text is too short or lacks the prefix. The whole text is then held to the
  // integer rule, and only the special text can rescue it.
  return acceptSpecialText(text, QIntValidator::validate(text, pos));
}

// The special text stands for the minimum, so it can be typed too (also in a
// box without prefix and suffix, where the integer rule alone would refuse
// it).
QValidator::State Q3SpinBoxValidator::acceptSpecialText(const QString &text, State state) const {
  if (state == Invalid && box) {
    const QString special = box->specialValueText().trimmed();
    const QString typed = text.trimmed();
    if (!special.isEmpty() && typed == special) return Acceptable;
    // A beginning of the special text counts as Intermediate, so it can be typed letter by letter.
    // Example: with "Auto", typing "Au" is allowed. An empty or blank entry is also Intermediate.
    if (!special.isEmpty() && special.startsWith(typed)) return Intermediate;
  }
  return state;
}

Q3SpinBox::Q3SpinBox(QWidget *parent, const char *name)
    : QWidget(parent), RangeControl(0, 99, 1, 10, 0) {
  if (name) setObjectName(QString::fromLatin1(name));
  // The button widget's two press signals drive stepUp and stepDown.
  controls = new SpinWidget(this, "controls");
  connect(controls, &SpinWidget::stepUpPressed, this, &Q3SpinBox::stepUp);
  connect(controls, &SpinWidget::stepDownPressed, this, &Q3SpinBox::stepDown);

  intValidator = new Q3SpinBoxValidator(this, "validator");
  // The validator's range is set to the box's range here, and rangeChange keeps the two matched
  // afterwards.
  intValidator->setRange(minValue(), maxValue());

  // The editor is a child of the button widget, which places it via setEditWidget.
  edit = new QLineEdit(controls);
  edit->setObjectName(QStringLiteral("qt_spinbox_edit"));
  controls->setEditWidget(edit);
  edit->setValidator(intValidator);
  // The filter routes the editor's keys, focus loss and hiding to eventFilter.
  edit->installEventFilter(this);
  edit->setFrame(false);
  setFocusProxy(edit);
  setFocusPolicy(edit->focusPolicy());

  setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed));
  setBackgroundRole(QPalette::Window);
  edit->setBackgroundRole(QPalette::Base);

  updateDisplay();
  // The signal is connected only after the first text is shown. From then on, showText's writing
  // flag keeps the box's own writes from setting edited.
  connect(edit, &QLineEdit::textChanged, this, &Q3SpinBox::textChanged);
}

// ~QWidget, which runs after this, takes the focus from the editor; the
// editor losing it asks its validator about its text and passes the event to
// its filters. By then the box's texts are gone and its virtual functions are
// QWidget's, so nothing of the editor or the buttons may call back into it.
Q3SpinBox::~Q3SpinBox() {
  // Each of these four steps cuts one path back into the box: the validator's pointer, the key
  // filter, and the two widgets' signals.
  intValidator->detach();
  edit->removeEventFilter(this);
  disconnect(edit, nullptr, this, nullptr);
  disconnect(controls, nullptr, this, nullptr);
}

QLocale Q3SpinBox::numberLocale() {
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return c;
}

QString Q3SpinBox::text() const { return edit->text(); }
QString Q3SpinBox::prefix() const { return pfix; }
QString Q3SpinBox::suffix() const { return sfix; }
QString Q3SpinBox::specialValueText() const { return specText; }

// Decorations are compared trimmed. Example: prefix "$ ", suffix " kg", text "$ 12 kg": "$" is
// removed, "kg" is chopped, and trimming leaves "12".
QString Q3SpinBox::cleanText() const {
  QString s = edit->text().trimmed();
  const QString p = prefix().trimmed();
  const QString x = suffix().trimmed();
  if (!p.isEmpty() && s.startsWith(p)) s.remove(0, p.length());
  if (!x.isEmpty() && s.endsWith(x)) s.chop(x.length());
  return s.trimmed();
}

void Q3SpinBox::setPrefix(const QString &text) {
  pfix = text;
  updateDisplay();
}

void Q3SpinBox::setSuffix(const QString &text) {
  sfix = text;
  updateDisplay();
}

void Q3SpinBox::setSpecialValueText(const QString &text) {
  specText = text;
  updateDisplay();
}

void Q3SpinBox::setWrapping(bool on) {
  // Wrapping decides whether the buttons stay enabled at the range ends, so the display and
  // buttons are refreshed.
  wrap = on;
  updateDisplay();
}

void Q3SpinBox::setButtonSymbols(ButtonSymbols symbols) {
  controls->setButtonSymbols(symbols == PlusMinus ? SpinWidget::PlusMinus
                                                  : SpinWidget::UpDownArrows);
}

Q3SpinBox::ButtonSymbols Q3SpinBox::buttonSymbols() const {
  return controls->buttonSymbols() == SpinWidget::PlusMinus ? PlusMinus : UpDownArrows;
}

void Q3SpinBox::setValidator(const QValidator *v) { edit->setValidator(v); }
const QValidator *Q3SpinBox::validator() const { return edit->validator(); }

void Q3SpinBox::setValue(int v) {
  // Cleared first so that pending typing is not read back later over the value set here.
  edited = false;
  RangeControl::setValue(v);
  updateDisplay();
}

int Q3SpinBox::value() {
  // Pending typing is committed lazily, only when the value is asked for.
  if (edited) {
    edited = false;
    interpretText();
  }
  return RangeControl::value();
}

void Q3SpinBox::setLineStep(int step) { setSteps(step, pageStep()); }

void Q3SpinBox::setEnabled(bool on) {
  QWidget::setEnabled(on);
  updateDisplay();
}

void Q3SpinBox::textChanged() {
  // writing is true only inside showText, so only the user's changes mark the text as edited.
  if (!writing) edited = true;
}

QString Q3SpinBox::mapValueToText(int v) { return QString::number(v); }

int Q3SpinBox::mapTextToValue(bool *ok) {
  bool read = false;
  int v = edit->text().toInt(&read, 10);
  // Falls back to the text without decorations. Example: "$12 kg" fails toInt, then cleanText
  // gives "12", which reads as 12. On failure it returns 0 with ok false.
  if (!read && (!prefix().isEmpty() || !suffix().isEmpty())) v = cleanText().toInt(&read, 10);
  if (ok) *ok = read;
  return read ? v : 0;
}

QString Q3SpinBox::displayText() {
  if (edited) {
    edited = false;
    interpretText();
  }
  const int v = RangeControl::value();
  // At the minimum, the special text replaces the number and its decorations.
  if (!specialValueText().isEmpty() && v == minValue()) return specialValueText();
  return prefix() + mapValueToText(v) + suffix();
}

void Q3SpinBox::showText(const QString &text) {
  // Restores the previous flag rather than clearing it, so nested calls keep it set.
  const bool was = writing;
  writing = true;
  edit->setText(text);
  writing = was;
}

void Q3SpinBox::stepUp() {
  if (edited) interpretText();
  // Held in long long so that v + lineStep() cannot overflow int near its limits.
  const long long v = RangeControl::value();
  // Wrapping jumps to the exact opposite end. Example: range 0..99, step 5, value 98: 103 > 99, so
  // the value becomes 0, not 3.
  if (wrap && v + lineStep() > maxValue()) setValue(minValue());
  else addLine();
}

void Q3SpinBox::stepDown() {
  if (edited) interpretText();
  const long long v = RangeControl::value();
  if (wrap && v - lineStep() < minValue()) setValue(maxValue());
  else subtractLine();
}

void Q3SpinBox::interpretText() {
  bool ok = false;
  bool done = false;
  // The special text is tested first because it does not read as a number.
  if (!specialValueText().isEmpty() &&
      edit->text().trimmed() == specialValueText().trimmed()) {
    setValue(minValue());
    done = true;
  }
  if (!done) {
    int v = mapTextToValue(&ok);
    // If the text is unreadable, the value stays and updateDisplay below rewrites the text from
    // it, discarding the typing.
    if (ok) setValue(v);
  }
  updateDisplay();
}

void Q3SpinBox::updateButtons() {
  const int v = RangeControl::value();
  const bool on = isEnabled();
  controls->setUpEnabled(on && (wrap || v < maxValue()));
  controls->setDownEnabled(on && (wrap || v > minValue()));
  edit->setEnabled(on);
  update();
}

void Q3SpinBox::updateDisplay() {
  // Repaints stay off between setting the text and placing the selection or cursor, so no
  // intermediate state is drawn.
  edit->setUpdatesEnabled(false);
  showText(displayText());
  if (selectionRequested && isVisible() && (hasFocus() || edit->hasFocus())) {
    selectAll();
  } else if (!suffix().isEmpty() && edit->text().endsWith(suffix())) {
    edit->setCursorPosition(edit->text().length() - suffix().length());
  }
  edit->setUpdatesEnabled(true);
  edit->update();
  edited = false;
  updateButtons();
}

void Q3SpinBox::valueChange() {
  // Whole-number selection applies only to this one refresh, and only when the box or its editor
  // has focus.
  selectionRequested = hasFocus() || edit->hasFocus();
  updateDisplay();
  selectionRequested = false;
  emit valueChanged(RangeControl::value());
  // edited is false here, so displayText returns the text just shown, special text included.
  emit valueChanged(displayText());
}

void Q3SpinBox::rangeChange() {
  intValidator->setRange(minValue(), maxValue());
  updateDisplay();
}

void Q3SpinBox::selectAll() {
  const QString shown = edit->text();
  if ((prefix().isEmpty() && suffix().isEmpty()) ||
      (!specialValueText().isEmpty() && shown == specialValueText())) {
    edit->selectAll();
    return;
  }
  // Only the number is selected. Example: prefix "$", suffix " kg", shown "$12 kg": start is 1,
  // end is 6 − 3 = 3, so "12" is selected.
  int start = prefix().length();
  int end = shown.length();
  if (!suffix().isEmpty() && shown.endsWith(suffix())) end -= suffix().length();
  // Guards text shorter than the prefix, where the selection would otherwise have a negative
  // length.
  if (end < start) end = start;
  edit->setSelection(start, end - start);
}

bool Q3SpinBox::eventFilter(QObject *watched, QEvent *event) {
  if (watched != edit) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto *key = static_cast<QKeyEvent *>(event);
      switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
          if (key->modifiers() & Qt::ControlModifier) return false;
          if (edited) interpretText();
          // The key is commited and then passed to the box itself, whose own key handling moves
          // the focus. Returning true stops the editor from also handling it.
          QApplication::sendEvent(this, key);
          return true;
        case Qt::Key_Up:
          stepUp();
          return true;
        case Qt::Key_Down:
          stepDown();
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          // Only a text the user changed is read back: reading the box's own
          // text would round the value to what the display shows.
          if (edited) interpretText();
          // Returning false still lets the editor receive Return.
          return false;
        default:
          return false;
      }
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
      // Leaving or hiding the editor commits pending typing.
      if (edited) interpretText();
      return false;
    default:
      return false;
  }
}

void Q3SpinBox::wheelEvent(QWheelEvent *event) {
  event->accept();
  // Shared by all boxes and counted in units of 1/120 notch, so that the
  // small deltas of smooth-scrolling wheels and touchpads add up to steps.
  static long long pending = 0;
  static QPointer<Q3SpinBox> owner;
  // A wheel moving to another box drops the remainder left over from the previous one.
  if (owner != this) {
    owner = this;
    pending = 0;
  }
  const QPoint angle = event->angleDelta();
  // The larger axis wins, so horizontal scrolling also steps.
  const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
  pending -= delta;
  // Division truncates toward zero, so the remainder keeps its sign. Example: four deltas of +30
  // give −30, −60, −90, −120, and only the fourth produces a notch of −1, which is one stepUp.
  const long long notches = pending / 120;
  if (notches == 0) return;
  pending -= notches * 120;
  for (long long i = 0; i < std::llabs(notches); ++i) {
    if (notches > 0) stepDown();
    else stepUp();
  }
}

QSize Q3SpinBox::sizeHint() const {
  ensurePolished();
  const QFontMetrics fm(font());
  auto width = [&](const QString &s) { return fm.horizontalAdvance(s); };
  const QString blanks = QStringLiteral("  ");
  int w = 35;
  // The width fits the widest of the minimum, maximum and special text, plus two blanks, with at
  // least 35 pixels.
  w = std::max(w, width(prefix() + QString::number(minValue()) + suffix() + blanks));
  w = std::max(w, width(prefix() + QString::number(maxValue()) + suffix() + blanks));
  if (!specialValueText().isEmpty()) w = std::max(w, width(specialValueText() + blanks));
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int h = edit->sizeHint().height() + 2 * frame;
  // The buttons' width depends on the height, so the height is computed first. The style then adds
  // its spin-box frame.
  QSize hint(w + controls->buttonWidth(h), h);
  QStyleOptionSpinBox option;
  option.initFrom(this);
  option.frame = true;
  return style()
      ->sizeFromContents(QStyle::CT_SpinBox, &option, hint, this)
      .expandedTo(QApplication::globalStrut());
}

QSize Q3SpinBox::minimumSizeHint() const {
  // The height is the taller of the editor and the buttons, and the button width is derived from
  // it.
  const int h = std::max(edit->minimumSizeHint().height(), controls->minimumSizeHint().height());
  return QSize(edit->minimumSizeHint().width() + controls->buttonWidth(h), h);
}

void Q3SpinBox::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The button widget covers the whole box and lays out the editor beside the buttons.
  controls->resize(size());
}

void Q3SpinBox::changeEvent(QEvent *event) {
  // A new style can change button sizes, so the controls are laid out again.
  if (event->type() == QEvent::StyleChange) controls->arrange();
  // Enabled again with a parent: the editor, which updateButtons enables
  // explicitly, must follow.
  if (event->type() == QEvent::EnabledChange) updateButtons();
  QWidget::changeEvent(event);
}
