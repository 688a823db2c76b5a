#pragma once
// ScrollView: a scroll area whose contents have coordinates of their own.
//
// The contents are a virtual plane of contentsWidth() x contentsHeight()
// pixels seen through the viewport; the scroll bars give the contents position
// of the viewport's top-left corner. Subclasses paint the exposed part of the
// plane in drawContents and receive mouse events in contents coordinates.
// Child widgets of the viewport can be placed at contents positions and move
// with the contents when it scrolls. Margins around the viewport (inside the
// frame, outside the scroll bars' reach) leave room for headers.

#include <QAbstractScrollArea>

class QPainter;

class ScrollView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ScrollView(QWidget *parent = nullptr);
  ~ScrollView() override;

  ScrollView(const ScrollView &) = delete;
  ScrollView &operator=(const ScrollView &) = delete;

  int contentsX() const;
  int contentsY() const;
  int contentsWidth() const { return contentsW; }
  int contentsHeight() const { return contentsH; }
  int visibleWidth() const;
  int visibleHeight() const;

  void resizeContents(int w, int h);
  void setContentsPos(int x, int y);
  void scrollBy(int dx, int dy);
  // Scrolls as little as possible so that (x, y) lies inside the viewport
  // with at least the given margins around it (halved when the viewport is
  // too small for them).
  void ensureVisible(int x, int y, int xmargin = 50, int ymargin = 50);

  void setMargins(int left, int top, int right, int bottom);
  int leftMargin() const { return marginLeft; }
  int topMargin() const { return marginTop; }
  int rightMargin() const { return marginRight; }
  int bottomMargin() const { return marginBottom; }

  // Child widgets of the viewport at contents positions.
  void addChild(QWidget *child, int x = 0, int y = 0);
  void moveChild(QWidget *child, int x, int y);
  int childX(QWidget *child) const;
  int childY(QWidget *child) const;

  QPoint contentsToViewport(const QPoint &p) const;
  QPoint viewportToContents(const QPoint &p) const;

  // Repaints of a contents rectangle: later from the event loop, or at once.
  void updateContents(const QRect &r);
  void updateContents(int x, int y, int w, int h) { updateContents(QRect(x, y, w, h)); }
  void updateContents();
  void repaintContents(const QRect &r);
  void repaintContents(int x, int y, int w, int h) { repaintContents(QRect(x, y, w, h)); }
  void repaintContents();

  QSize sizeHint() const override;

 protected:
  // Paints the exposed contents rectangle; the painter is in contents
  // coordinates and clipped to it.
  virtual void drawContents(QPainter *p, int cx, int cy, int cw, int ch);

  virtual void contentsMousePressEvent(QMouseEvent *e);
  virtual void contentsMouseReleaseEvent(QMouseEvent *e);
  virtual void contentsMouseDoubleClickEvent(QMouseEvent *e);
  virtual void contentsMouseMoveEvent(QMouseEvent *e);
  virtual void contentsContextMenuEvent(QContextMenuEvent *e);
  virtual void contentsDragEnterEvent(QDragEnterEvent *e);
  virtual void contentsDragMoveEvent(QDragMoveEvent *e);
  virtual void contentsDragLeaveEvent(QDragLeaveEvent *e);
  virtual void contentsDropEvent(QDropEvent *e);
  virtual void viewportResizeEvent(QResizeEvent *e);

  bool event(QEvent *e) override;
  bool viewportEvent(QEvent *e) override;
  void scrollContentsBy(int dx, int dy) override;
  // Paints the widget itself (frame and corners), not the viewport.
  void paintEvent(QPaintEvent *e) override;

 private:
  void updateScrollBars();

  int contentsW = 0;
  int contentsH = 0;
  int marginLeft = 0;
  int marginTop = 0;
  int marginRight = 0;
  int marginBottom = 0;
};
