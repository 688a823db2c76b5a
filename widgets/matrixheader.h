#pragma once
// MatrixHeader: a row or column header of the grid. Its sections are the
// grid's rows or columns. On top of the header bar it keeps a state per
// section (the current one bold, fully selected ones pressed), selects whole
// rows or columns when the user presses and drags on it, shows two guide
// lines across the cells while a section is resized, fits a section to its
// contents on a double click at its edge, replays a moved section as swaps of
// the grid's rows or columns, shares free length among stretchable sections,
// and widens the grid's margin when a label needs more room.

#include "widgets/headerbar.h"

#include <QStringList>
#include <QVector>

class MatrixUI;
class QTimer;

class MatrixHeader : public HeaderBar {
  Q_OBJECT

 public:
  enum SectionState { Normal = 0, Bold = 1, Selected = 2 };

  MatrixHeader(int count, MatrixUI *table, QWidget *parent = nullptr, const char *name = nullptr);
  ~MatrixHeader() override;

  void addLabel(const QString &s, int size);
  // Appends n unlabelled sections at once (the grid's count changes).
  void addSections(int n, int size);
  void removeLabel(int section);
  void removeSections(int n);
  void setLabel(int section, const QString &s, int size = -1) override;
  void setLabel(int section, const QIcon &icon, const QString &s, int size = -1) override;
  void setLabels(const QStringList &labels);

  void setSectionState(int s, SectionState state);
  void setSectionStateToAll(SectionState state);
  SectionState sectionState(int s) const;
  void resizeArrays(int n);
  void swapSections(int section1, int section2, bool swapTable = true);
  void saveStates();
  void updateSelections();

  void setCacheEnabled(bool b);
  void refreshCache();
  int cachedSectionSize(int section) const;
  int cachedSectionPos(int section) const;
  int cachedSectionAt(int pos) const;

  void setSectionStretchable(int s, bool b);
  bool isSectionStretchable(int s) const;
  // Recounts the stretchable sections that are not hidden.
  void updateStretchCount();
  int stretchCount() const { return numStretches; }

 signals:
  void sectionSizeChanged(int section);

 public slots:
  void updateStretches();

 protected:
  void paintEvent(QPaintEvent *e) override;
  void paintSection(QPainter *p, int index, const QRect &fr) override;
  void mousePressEvent(QMouseEvent *e) override;
  void mouseMoveEvent(QMouseEvent *e) override;
  void mouseReleaseEvent(QMouseEvent *e) override;
  void mouseDoubleClickEvent(QMouseEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

 private slots:
  void doAutoScroll();
  void sectionWidthChanged(int col, int os, int ns);
  void indexChanged(int sec, int oldIdx, int newIdx);
  void updateWidgetStretches();

 private:
  bool trackSelection(QMouseEvent *e);
  bool inRowModeColumnHeader() const;
  bool isSectionHidden(int section) const;
  void compareMargin();

  QVector<int> sectionStates;
  QVector<int> savedStates;
  QVector<bool> stretchFlags;
  QVector<int> cachedSizes;
  QVector<int> cachedPositions;
  bool buttonDown = false;
  int pressPosition = 0;
  int dragStartPos = -1;
  int dragEndPos = -1;
  MatrixUI *grid;
  QTimer *headerScrollTimer;
  QWidget *guideLine1;
  QWidget *guideLine2;
  bool cacheOn = false;
  int lastResizedSection = -1;
  bool pressedOnHandle = false;
  int numStretches = 0;
  bool anyStretchFlag = false;
  QTimer *stretchLayoutTimer;
  QTimer *widgetLayoutTimer;
};
