#pragma once
// MatrixItem: the content of one grid cell, a text with an optional pixmap.
// It paints itself into its cell, gives its size hint and sort key, and makes
// and reads its in-place editor. An item may span several cells; it then
// stands in every cell it covers, and its row and column name the top-left
// one. The grid that holds an item owns it.

#include <QPixmap>
#include <QSize>
#include <QString>

class MatrixUI;
class QPainter;
class QPalette;
class QRect;
class QWidget;

class MatrixItem {
 public:
  enum EditType { Never = 0, OnTyping = 1, WhenCurrent = 2, Always = 3 };

  MatrixItem(MatrixUI *table, EditType et);
  MatrixItem(MatrixUI *table, EditType et, const QString &text);
  MatrixItem(MatrixUI *table, EditType et, const QString &text, const QPixmap &p);
  virtual ~MatrixItem();

  MatrixItem(const MatrixItem &) = delete;
  MatrixItem &operator=(const MatrixItem &) = delete;

  virtual QPixmap pixmap() const;
  // An Always item's text follows its permanent editor.
  virtual QString text() const;
  virtual void setPixmap(const QPixmap &p);
  virtual void setText(const QString &t);
  virtual int alignment() const;
  virtual void setWordWrap(bool b);
  virtual QWidget *createEditor() const;
  virtual void setContentFromEditor(QWidget *w);
  virtual void setReplaceable(bool b);
  virtual QString key() const;
  virtual QSize sizeHint() const;
  virtual void setSpan(int rs, int cs);
  virtual void setRow(int r);
  virtual void setCol(int c);
  // Paints into the cell's rectangle (cr, at the painter's origin) with the
  // palette's current colour group.
  virtual void paint(QPainter *p, const QPalette &pal, const QRect &cr, bool selected);
  virtual void setEnabled(bool b);
  virtual int rtti() const;

  bool isReplaceable() const;
  void updateEditor(int oldRow, int oldCol);

  MatrixUI *table() const { return owner; }
  EditType editType() const { return editType_; }
  bool wordWrap() const { return wordWrap_; }
  bool isEnabled() const { return enabled_; }
  int row() const { return originRow; }
  int col() const { return originCol; }
  int rowSpan() const { return rowSpan_; }
  int colSpan() const { return colSpan_; }

 private:
  friend class MatrixUI;

  mutable QString itemText;
  QPixmap itemPixmap;
  MatrixUI *owner;
  EditType editType_;
  bool wordWrap_ : 1;
  bool replaceable_ : 1;
  bool enabled_ : 1;
  int originRow = -1;
  int originCol = -1;
  int rowSpan_ = 1;
  int colSpan_ = 1;
};
