#include "widgets/buttongroupbox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Posted to the group when a child appears, so that a child nobody asks about
// still joins (and relays its clicks) once its constructor has finished.
int adoptEventType() {
  static const int type = QEvent::registerEventType();
  return type;
}

}  // namespace

ButtonGroupBox::ButtonGroupBox(QWidget *parent) : ButtonGroupBox(QString(), parent) {}

ButtonGroupBox::ButtonGroupBox(const QString &title, QWidget *parent)
    : QGroupBox(title, parent) {
  // Made here, not among the initialisers: their arrival as children already
  // runs this class's child handling, which needs every member in place.
  exclusiveSet = new QButtonGroup(this);
  freeSet = new QButtonGroup(this);
  exclusiveSet->setExclusive(true);
  freeSet->setExclusive(false);
  for (QButtonGroup *set : {exclusiveSet, freeSet}) {
    using Signal = void (QButtonGroup::*)(QAbstractButton *);
    connect(set, Signal(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton *b) { relay(b, &ButtonGroupBox::clicked); });
    connect(set, Signal(&QButtonGroup::buttonPressed), this,
            [this](QAbstractButton *b) { relay(b, &ButtonGroupBox::pressed); });
    connect(set, Signal(&QButtonGroup::buttonReleased), this,
            [this](QAbstractButton *b) { relay(b, &ButtonGroupBox::released); });
  }
}

ButtonGroupBox::~ButtonGroupBox() {
  // The buttons die after this part of the object (with the widget's
  // children): none of their signals may reach it any more.
  for (const Entry &e : entries) disconnect(e.button, nullptr, this, nullptr);
}

int ButtonGroupBox::insert(QAbstractButton *button, int id) {
  adoptChildren();
  if (!button) return -1;
  if (id < 0) id = nextAutoId++;
  const int i = entryIndex(button);
  if (i >= 0) {
    // Renumbered: the latest id given wins in find(), so the entry moves last.
    entries.remove(i);
    entries.append({button, id});
    return id;
  }
  add(button, id);
  return id;
}

void ButtonGroupBox::remove(QAbstractButton *button) {
  adoptChildren();
  const int i = entryIndex(button);
  if (i < 0) return;
  entries.remove(i);
  disconnect(button, nullptr, this, nullptr);
  if (QButtonGroup *set = button->group()) set->removeButton(button);
}

int ButtonGroupBox::count() const {
  adoptChildren();
  return entries.size();
}

QAbstractButton *ButtonGroupBox::find(int id) const {
  adoptChildren();
  for (int i = entries.size() - 1; i >= 0; --i)
    if (entries[i].id == id) return entries[i].button;
  return nullptr;
}

int ButtonGroupBox::id(QAbstractButton *button) const {
  adoptChildren();
  const int i = entryIndex(button);
  return i < 0 ? -1 : entries[i].id;
}

void ButtonGroupBox::setExclusive(bool on) {
  adoptChildren();
  exclusive = on;
  updateSets();
}

bool ButtonGroupBox::isExclusive() const { return exclusive; }

void ButtonGroupBox::setRadioButtonExclusive(bool on) {
  adoptChildren();
  radioExclusive = on;
  updateSets();
}

bool ButtonGroupBox::isRadioButtonExclusive() const { return radioExclusive; }

QAbstractButton *ButtonGroupBox::selected() const {
  adoptChildren();
  return exclusiveSet->checkedButton();
}

int ButtonGroupBox::selectedId() const {
  QAbstractButton *button = selected();
  return button ? id(button) : -1;
}

void ButtonGroupBox::setButton(int id) {
  QAbstractButton *button = find(id);
  if (button && button->isCheckable()) button->setChecked(true);
}

void ButtonGroupBox::setColumnLayout(int, Qt::Orientation orientation) {
  delete layout();
  if (orientation == Qt::Vertical)
    new QVBoxLayout(this);
  else
    new QHBoxLayout(this);
}

void ButtonGroupBox::setFrameShape(QFrame::Shape s) {
  shape = s;
  if (shape == QFrame::NoFrame)
    applyFrameMargins();
  else
    setTitle(title());  // lets the group box measure its frame again
  update();
  updateGeometry();
}

QFrame::Shape ButtonGroupBox::frameShape() const { return shape; }

QSize ButtonGroupBox::minimumSizeHint() const {
  // Without a frame there is no title area to make room for.
  return shape == QFrame::NoFrame ? QWidget::minimumSizeHint() : QGroupBox::minimumSizeHint();
}

bool ButtonGroupBox::event(QEvent *e) {
  if (e->type() == adoptEventType()) {
    adoptionPosted = false;
    adoptChildren();
    return true;
  }
  if (e->type() == QEvent::ContentsRectChange && shape == QFrame::NoFrame) applyFrameMargins();
  // A child being added may still be in its constructor; every other event
  // comes after the children seen so far are complete.
  if (e->type() != QEvent::ChildAdded && e->type() != QEvent::ChildRemoved) adoptChildren();
  return QGroupBox::event(e);
}

bool ButtonGroupBox::eventFilter(QObject *watched, QEvent *e) {
  switch (e->type()) {
    case QEvent::ChildAdded:
      // A button may sit in a plain widget inside the box.
      watch(static_cast<QChildEvent *>(e)->child());
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Shortcut:
    case QEvent::FocusIn:
    case QEvent::Polish:
    case QEvent::Show:
      // Before the button reacts, so that its click is relayed.
      adoptChildren();
      break;
    default:
      break;
  }
  return QGroupBox::eventFilter(watched, e);
}

void ButtonGroupBox::childEvent(QChildEvent *e) {
  QGroupBox::childEvent(e);
  if (e->added()) {
    watch(e->child());
  } else if (e->removed()) {
    // Taken out of the box (or dying): it leaves the group. It may be half
    // destroyed, so nothing but its QObject part is touched.
    QObject *child = e->child();
    for (int k = pending.size() - 1; k >= 0; --k)
      if (pending[k] == child) pending.remove(k);
    if (auto *button = qobject_cast<QAbstractButton *>(child))
      remove(button);
    else
      forget(child);
  }
}

void ButtonGroupBox::paintEvent(QPaintEvent *e) {
  if (shape == QFrame::NoFrame) return;
  QGroupBox::paintEvent(e);
}

void ButtonGroupBox::adoptChildren() const {
  auto *self = const_cast<ButtonGroupBox *>(this);
  if (self->adopting || pending.isEmpty()) return;
  self->adopting = true;
  const QVector<QPointer<QObject>> seen = pending;
  self->pending.clear();
  for (const QPointer<QObject> &p : seen) {
    auto *button = qobject_cast<QAbstractButton *>(p.data());
    if (!button) continue;
    button->removeEventFilter(self);
    if (entryIndex(button) >= 0 || !belongsHere(button)) continue;
    self->add(button, self->nextAutoId++);
  }
  self->adopting = false;
}

void ButtonGroupBox::watch(QObject *child) {
  if (!child) return;
  pending.append(child);
  if (child->isWidgetType()) child->installEventFilter(this);
  if (!adoptionPosted) {
    adoptionPosted = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(adoptEventType())));
  }
}

bool ButtonGroupBox::belongsHere(QObject *object) const {
  // A button inside another group box of ours belongs to that one.
  for (QObject *p = object->parent(); p; p = p->parent()) {
    if (p == this) return true;
    if (qobject_cast<ButtonGroupBox *>(p)) return false;
  }
  return false;
}

int ButtonGroupBox::entryIndex(const QObject *button) const {
  for (int i = 0; i < entries.size(); ++i)
    if (static_cast<const QObject *>(entries[i].button) == button) return i;
  return -1;
}

void ButtonGroupBox::add(QAbstractButton *button, int id) {
  entries.append({button, id});
  connect(button, &QObject::destroyed, this, [this](QObject *o) { forget(o); });
  updateSets();
}

void ButtonGroupBox::forget(QObject *button) {
  const int i = entryIndex(button);
  if (i >= 0) entries.remove(i);
}

void ButtonGroupBox::updateSets() {
  for (const Entry &e : entries) {
    const bool radio = qobject_cast<QRadioButton *>(e.button) != nullptr;
    QButtonGroup *set = exclusive || (radio && radioExclusive) ? exclusiveSet : freeSet;
    if (e.button->group() != set) set->addButton(e.button);
  }
}

void ButtonGroupBox::relay(QAbstractButton *button, void (ButtonGroupBox::*signal)(int)) {
  const int i = entryIndex(button);
  if (i >= 0) emit(this->*signal)(entries[i].id);
}

void ButtonGroupBox::applyFrameMargins() {
  if (contentsMargins() != QMargins()) setContentsMargins(0, 0, 0, 0);
}
