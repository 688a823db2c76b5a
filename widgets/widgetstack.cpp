#include "widgets/widgetstack.h"

WidgetStack::WidgetStack(QWidget *parent) : QStackedWidget(parent) {
  // A page taken out of the stack by the base class's own calls loses its id.
  connect(this, &QStackedWidget::widgetRemoved, this, [this](int) {
    for (auto it = ids.begin(); it != ids.end();) {
      if (indexOf(it.key()) < 0)
        it = ids.erase(it);
      else
        ++it;
    }
  });
}

WidgetStack::~WidgetStack() {
  // The pages die after this part of the object: their end must not reach it.
  for (auto it = ids.cbegin(); it != ids.cend(); ++it) disconnect(it.key(), nullptr, this, nullptr);
}

int WidgetStack::addWidget(QWidget *w, int id) {
  if (!w) return -1;
  if (id < 0) {
    // The next automatic id not in use, so that no two pages share one.
    const QList<int> used = ids.values();
    id = nextAutoId;
    while (used.contains(id)) ++id;
    nextAutoId = id + 1;
  }
  if (indexOf(w) < 0) {
    QStackedWidget::addWidget(w);
    connect(w, &QObject::destroyed, this, &WidgetStack::forget, Qt::UniqueConnection);
  }
  ids.insert(w, id);
  return id;
}

QWidget *WidgetStack::widget(int id) const {
  // In page order, so that of two pages given one id the first answers.
  for (int i = 0; i < count(); ++i) {
    QWidget *w = QStackedWidget::widget(i);
    if (ids.value(w, -1) == id) return w;
  }
  return nullptr;
}

int WidgetStack::id(QWidget *w) const { return ids.value(w, -1); }

QWidget *WidgetStack::visibleWidget() const { return currentWidget(); }

void WidgetStack::raiseWidget(int id) {
  if (QWidget *w = widget(id)) raiseWidget(w);
}

void WidgetStack::raiseWidget(QWidget *w) {
  if (!w || indexOf(w) < 0 || w == currentWidget()) return;
  const int i = id(w);
  if (i >= 0) emit aboutToShow(i);
  setCurrentWidget(w);
}

void WidgetStack::forget(QObject *w) {
  // Compared as a pointer only: the page is already being destroyed.
  ids.remove(static_cast<QWidget *>(w));
}
