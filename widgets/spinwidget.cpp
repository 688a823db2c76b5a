// SpinWidget: see spinwidget.h. The style lays out and paints the whole
// control (frame, edit field and buttons), so the widget looks like the
// platform's spin box whatever the style.

#include "widgets/spinwidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>

// The single-shot timer is restarted on each tick, so the first wait (repeatDelay) can differ from
// later ones (repeatInterval). NoFocus keeps focus off the buttons, and WA_Hover repaints the
// widget as the mouse enters and leaves.
SpinWidget::SpinWidget(QWidget *parent, const char *name)
    : QWidget(parent), repeatTimer(new QTimer(this)) {
  if (name) setObjectName(QString::fromLatin1(name));
  repeatTimer->setSingleShot(true);
  connect(repeatTimer, &QTimer::timeout, this, &SpinWidget::repeat);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
}

SpinWidget::~SpinWidget() = default;

// Built afresh for each geometry query and paint, so layout and drawing follow the current state.
// A disabled widget reports neither step enabled, and the held button is drawn sunken and active.
void SpinWidget::initOption(QStyleOptionSpinBox *option) const {
  option->initFrom(this);
  option->frame = true;
  option->buttonSymbols = symbols == PlusMinus ? QAbstractSpinBox::PlusMinus
                                               : QAbstractSpinBox::UpDownArrows;
  option->subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxUp |
                        QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxEditField;
  QAbstractSpinBox::StepEnabled steps = QAbstractSpinBox::StepNone;
  if (upEnabled && isEnabled()) steps |= QAbstractSpinBox::StepUpEnabled;
  if (downEnabled && isEnabled()) steps |= QAbstractSpinBox::StepDownEnabled;
  option->stepEnabled = steps;
  option->activeSubControls = QStyle::SC_None;
  if (pressed == Up) {
    option->activeSubControls = QStyle::SC_SpinBoxUp;
    option->state |= QStyle::State_Sunken;
  } else if (pressed == Down) {
    option->activeSubControls = QStyle::SC_SpinBoxDown;
    option->state |= QStyle::State_Sunken;
  }
}

// The edit widget becomes a child so that the edit field rectangle from the style places it; a
// null widget skips the layout.
void SpinWidget::setEditWidget(QWidget *widget) {
  edit = widget;
  if (edit && edit->parentWidget() != this) edit->setParent(this);
  arrange();
}

void SpinWidget::setUpEnabled(bool on) {
  if (upEnabled == on) return;
  upEnabled = on;
  // Disabling the held button ends the press and its repetition, for example when the value
  // reaches a bound during auto repeat.
  if (!on && pressed == Up) release();
  update();
}

void SpinWidget::setDownEnabled(bool on) {
  if (downEnabled == on) return;
  downEnabled = on;
  if (!on && pressed == Down) release();
  update();
}

void SpinWidget::setButtonSymbols(ButtonSymbols s) {
  if (symbols == s) return;
  symbols = s;
  update();
}

// The option's rectangle comes from initFrom, so the result is in this widget's coordinates at its
// current size.
QRect SpinWidget::upRect() const {
  QStyleOptionSpinBox option;
  initOption(&option);
  return style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
}

QRect SpinWidget::downRect() const {
  QStyleOptionSpinBox option;
  initOption(&option);
  return style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, this);
}

// Measured on a rectangle 100 pixels wide and of the given height, independent of the widget's
// current size.
int SpinWidget::buttonWidth(int height) const {
  QStyleOptionSpinBox option;
  initOption(&option);
  option.rect = QRect(0, 0, 100, height);
  return style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, this).width();
}

void SpinWidget::arrange() {
  if (!edit) return;
  QStyleOptionSpinBox option;
  initOption(&option);
  edit->setGeometry(
      style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this));
}

void SpinWidget::stepUp() { emit stepUpPressed(); }
void SpinWidget::stepDown() { emit stepDownPressed(); }

void SpinWidget::paintEvent(QPaintEvent *) {
  QStyleOptionSpinBox option;
  initOption(&option);
  QPainter painter(this);
  style()->drawComplexControl(QStyle::CC_SpinBox, &option, &painter, this);
}

void SpinWidget::mousePressEvent(QMouseEvent *event) {
  // Only a left press while no button is held counts. A press outside both buttons is still
  // accepted but starts nothing.
  if (event->button() != Qt::LeftButton || pressed != None) {
    event->ignore();
    return;
  }
  event->accept();
  if (upEnabled && upRect().contains(event->pos())) {
    pressed = Up;
  } else if (downEnabled && downRect().contains(event->pos())) {
    pressed = Down;
  } else {
    return;
  }
  update();
  // The timer starts before the step is emitted, so a release caused by that step stops it for
  // good.
  repeatTimer->start(repeatDelay);
  // The step may disable the button (at a bound), which ends the press.
  if (pressed == Up) emit stepUpPressed();
  else emit stepDownPressed();
}

void SpinWidget::repeat() {
  if (pressed == None) return;
  // The next tick is armed before emitting, for the same reason as in mousePressEvent.
  repeatTimer->start(repeatInterval);
  if (pressed == Up) emit stepUpPressed();
  else emit stepDownPressed();
}

void SpinWidget::release() {
  pressed = None;
  repeatTimer->stop();
  update();
}

// Releasing the left button ends a hold wherever the mouse is; no step happens on release.
void SpinWidget::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if (pressed != None) release();
}

void SpinWidget::mouseMoveEvent(QMouseEvent *event) {
  if (pressed == None) return;
  // Leaving the held button pauses the repetition; coming back resumes it.
  bool inside = (pressed == Up ? upRect() : downRect()).contains(event->pos());
  if (!inside) repeatTimer->stop();
  else if (!repeatTimer->isActive()) repeatTimer->start(repeatInterval);
}

void SpinWidget::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  arrange();
}

// A style change moves the edit field. Disabling or hiding the widget ends a hold, so repetition
// stops and no button stays drawn sunken.
void SpinWidget::changeEvent(QEvent *event) {
  if (event->type() == QEvent::StyleChange) arrange();
  if (event->type() == QEvent::EnabledChange && !isEnabled() && pressed != None) release();
  QWidget::changeEvent(event);
}

void SpinWidget::hideEvent(QHideEvent *event) {
  if (pressed != None) release();
  QWidget::hideEvent(event);
}
