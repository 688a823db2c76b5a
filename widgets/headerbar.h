#pragma once
// HeaderBar: a row of sections along one edge of a scrolled table.
//
// Each section has a size, an optional label and icon, and a position that is
// the sum of the sizes before it; the bar shows them shifted by an offset
// that follows the table's scroll position. The section order is always the
// index order: when the user drags a section to another place the bar only
// reports the move (indexChange) and leaves it to its owner to carry it out,
// for example by swapping sections. The user resizes a section by dragging
// its trailing edge (the cursor shows where that is possible) and clicks a
// section to report it.

#include <QIcon>
#include <QString>
#include <QVector>
#include <QWidget>

class QPainter;

class HeaderBar : public QWidget {
  Q_OBJECT

 public:
  explicit HeaderBar(Qt::Orientation orientation, QWidget *parent = nullptr,
                     const char *name = nullptr);
  HeaderBar(int count, Qt::Orientation orientation, QWidget *parent = nullptr,
            const char *name = nullptr);
  ~HeaderBar() override;

  HeaderBar(const HeaderBar &) = delete;
  HeaderBar &operator=(const HeaderBar &) = delete;

  Qt::Orientation orientation() const { return orient; }
  void setOrientation(Qt::Orientation o);

  int count() const { return sizes.size(); }
  // Appends a section; a null label leaves it unlabelled. Returns its index.
  int addLabel(const QString &label, int size = -1);
  int addLabel(const QIcon &icon, const QString &label, int size = -1);
  void removeLabel(int section);
  // Adds n unlabelled sections of the given size at the end, all at once.
  void appendSections(int n, int size);
  // Removes sections from the end until n remain.
  void truncate(int n);

  virtual void setLabel(int section, const QString &label, int size = -1);
  virtual void setLabel(int section, const QIcon &icon, const QString &label, int size = -1);
  // The text shown: the label, or the section's number counted from 1.
  QString label(int section) const;
  bool hasLabel(int section) const;
  QIcon iconSet(int section) const;
  // The raw label (null when the section has none) and icon, so that an owner
  // can exchange two sections' labels exactly.
  QString rawLabel(int section) const;
  void setRawLabel(int section, const QString &label, const QIcon &icon);

  void resizeSection(int section, int size);
  int sectionSize(int section) const;
  int sectionPos(int section) const;
  // The section at a position along the header in section coordinates (the
  // offset added), -1 when none lies there.
  int sectionAt(int pos) const;
  // The rectangle of a section in the bar's own coordinates.
  QRect sectionRect(int section) const;
  // Sum of all section sizes.
  int headerWidth() const;

  int offset() const { return off; }
  void setOffset(int x);

  void setResizeEnabled(bool enable, int section = -1);
  bool isResizeEnabled(int section = -1) const;
  void setMovingEnabled(bool enable) { moving = enable; }
  bool isMovingEnabled() const { return moving; }
  void setClickEnabled(bool enable) { clickable = enable; }
  bool isClickEnabled() const { return clickable; }
  void setTracking(bool enable) { tracking = enable; }
  bool isTracking() const { return tracking; }
  void setSortIndicator(int section, Qt::SortOrder order = Qt::AscendingOrder);
  int sortIndicatorSection() const { return sortSection; }
  Qt::SortOrder sortIndicatorOrder() const { return sortOrder; }

  // The size a section needs to show its label and icon in the given font.
  QSize sectionSizeHint(int section, const QFont &font) const;
  QSize sizeHint() const override;

  // The section whose trailing edge lies under a position in the bar's own
  // coordinates (the handle that resizes it), -1 when none.
  int handleAt(const QPoint &p) const;
  bool isResizing() const { return state == Resizing; }

 signals:
  void sizeChange(int section, int oldSize, int newSize);
  void indexChange(int section, int fromIndex, int toIndex);
  void sectionClicked(int section);
  void pressed(int section);
  void released(int section);

 protected:
  void paintEvent(QPaintEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void leaveEvent(QEvent *e) override;

  virtual void paintSection(QPainter *p, int index, const QRect &r);
  // The style option of a section: text, icon, orientation, sort indicator
  // and the states that do not depend on the mouse.
  void initSectionOption(class QStyleOptionHeader *opt, int index, const QRect &r) const;
  int along(const QPoint &p) const { return orient == Qt::Horizontal ? p.x() : p.y(); }
  int length() const { return orient == Qt::Horizontal ? width() : height(); }

 private:
  void init(int count);
  void recalcPositions(int from);
  void updateCursor(const QPoint &p);

  enum State { Idle, Pressed, Resizing, Moving };

  Qt::Orientation orient;
  QVector<int> sizes;
  QVector<int> positions;  // positions[i] = sum of sizes[0 .. i - 1]
  QVector<QString> labels;
  QVector<QIcon> icons;
  QVector<bool> resizable;
  int off = 0;
  bool moving = false;
  bool clickable = true;
  bool tracking = false;
  bool resizeAll = true;
  int sortSection = -1;
  Qt::SortOrder sortOrder = Qt::AscendingOrder;

  State state = Idle;
  int pressSection = -1;
  int pressPos = 0;
  int resizeSectionIndex = -1;
  int resizeStartSize = 0;
  int moveTarget = -1;
};
