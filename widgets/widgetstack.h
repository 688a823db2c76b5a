#pragma once
// WidgetStack: a stack of pages of which one shows, each page known by an id
// of the caller's choosing, so that a button group's clicked(int) can raise a
// page directly.

#include <QHash>
#include <QStackedWidget>

class WidgetStack : public QStackedWidget {
  Q_OBJECT

 public:
  explicit WidgetStack(QWidget *parent = nullptr);
  ~WidgetStack() override;

  WidgetStack(const WidgetStack &) = delete;
  WidgetStack &operator=(const WidgetStack &) = delete;

  // Adds the page with that id (-1: the next automatic id, from 0). A page
  // that is already in the stack is given the new id. Returns the id.
  int addWidget(QWidget *w, int id = -1);

  // The page with that id, or null; note that this is not the index-based
  // QStackedWidget::widget(int).
  QWidget *widget(int id) const;
  // The page's id, or -1 when it is not a page of the stack.
  int id(QWidget *w) const;
  QWidget *visibleWidget() const;

 public slots:
  // Shows the page with that id; an unknown id does nothing.
  void raiseWidget(int id);
  void raiseWidget(QWidget *w);

 signals:
  // Before another page is shown.
  void aboutToShow(int id);

 private:
  void forget(QObject *w);

  QHash<QWidget *, int> ids;
  int nextAutoId = 0;
};
