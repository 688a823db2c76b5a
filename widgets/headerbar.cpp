// The header bar's sections, painting and mouse handling. Positions are kept
// as running sums so that the section at a position is a binary search, and
// appending a section costs the same however many there are (the Vectors
// grid can hold a section per element of a large data set).

#include "widgets/headerbar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

namespace {
// How far from a section's trailing edge the resize handle reaches.
constexpr int grip = 4;
// Size of a section added without one.
constexpr int defaultSectionSize = 100;
}  // namespace

HeaderBar::HeaderBar(Qt::Orientation orientation, QWidget *parent, const char *name)
    : QWidget(parent), orient(orientation) {
  // A null name leaves the object name unset.
  if (name) setObjectName(QString::fromLatin1(name));
  init(0);
}

HeaderBar::HeaderBar(int count, Qt::Orientation orientation, QWidget *parent, const char *name)
    : QWidget(parent), orient(orientation) {
  if (name) setObjectName(QString::fromLatin1(name));
  init(count);
}

HeaderBar::~HeaderBar() = default;

void HeaderBar::init(int count) {
  // Tracking lets hover movement, with no button held, switch the resize cursor over handles.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  // Sections made by count are 100 long on a horizontal bar and 30 on a vertical one.
  if (count > 0) appendSections(count, orient == Qt::Horizontal ? defaultSectionSize : 30);
}

void HeaderBar::setOrientation(Qt::Orientation o) {
  if (o == orient) return;
  orient = o;
  updateGeometry();
  update();
}

int HeaderBar::addLabel(const QString &label, int size) { return addLabel(QIcon(), label, size); }

// The new section starts where the last one ends. With sections of 100 and 50, the third starts at
// 150. A negative size means 100, and 0 gives a hidden section. Returns the new index.
int HeaderBar::addLabel(const QIcon &icon, const QString &label, int size) {
  const int n = count();
  if (size < 0) size = defaultSectionSize;
  positions.append(n == 0 ? 0 : positions[n - 1] + sizes[n - 1]);
  sizes.append(size);
  labels.append(label);
  icons.append(icon);
  resizable.append(true);
  updateGeometry();
  update();
  return n;
}

void HeaderBar::appendSections(int n, int size) {
  if (n <= 0) return;
  const int old = count();
  // The start is computed before the resize, while the last section is still the old one.
  const int start = old == 0 ? 0 : positions[old - 1] + sizes[old - 1];
  sizes.resize(old + n);
  positions.resize(old + n);
  labels.resize(old + n);
  icons.resize(old + n);
  resizable.resize(old + n);
  for (int i = 0; i < n; ++i) {
    sizes[old + i] = size;
    // With start 150 and size 30, the new sections sit at 150, 180 and 210. Their labels stay
    // null, so they show their numbers.
    positions[old + i] = start + i * size;
    resizable[old + i] = true;
  }
  updateGeometry();
  update();
}

void HeaderBar::removeLabel(int section) {
  if (section < 0 || section >= count()) return;
  sizes.remove(section);
  positions.remove(section);
  labels.remove(section);
  icons.remove(section);
  resizable.remove(section);
  // The sort mark follows its section. Removing section 2 moves a mark on 4 to 3, and a mark on 2
  // is dropped.
  if (sortSection == section)
    sortSection = -1;
  else if (sortSection > section)
    --sortSection;
  // Positions from the removed index on still include the removed size, so they are summed again.
  recalcPositions(section);
  updateGeometry();
  update();
}

void HeaderBar::truncate(int n) {
  // Only shortening is done: n at or past count leaves the bar unchanged. The remaining positions
  // stay valid.
  if (n < 0 || n >= count()) return;
  sizes.resize(n);
  positions.resize(n);
  labels.resize(n);
  icons.resize(n);
  resizable.resize(n);
  if (sortSection >= n) sortSection = -1;
  updateGeometry();
  update();
}

void HeaderBar::setLabel(int section, const QString &label, int size) {
  if (section < 0 || section >= count()) return;
  labels[section] = label;
  // resizeSection repaints from the section on; size -1 keeps the size.
  if (size >= 0) resizeSection(section, size);
  updateGeometry();
  update(sectionRect(section));
}

void HeaderBar::setLabel(int section, const QIcon &icon, const QString &label, int size) {
  if (section < 0 || section >= count()) return;
  icons[section] = icon;
  setLabel(section, label, size);
}

QString HeaderBar::label(int section) const {
  if (section < 0 || section >= count()) return QString();
  // Only a null label falls back to the 1-based number, so section 0 shows "1". An empty but set
  // label shows nothing.
  if (!labels[section].isNull()) return labels[section];
  return QString::number(section + 1);
}

bool HeaderBar::hasLabel(int section) const {
  return section >= 0 && section < count() && !labels[section].isNull();
}

QIcon HeaderBar::iconSet(int section) const {
  if (section < 0 || section >= count()) return QIcon();
  return icons[section];
}

QString HeaderBar::rawLabel(int section) const {
  if (section < 0 || section >= count()) return QString();
  return labels[section];
}

// Sets the label and icon as given, with no resizing.
void HeaderBar::setRawLabel(int section, const QString &label, const QIcon &icon) {
  if (section < 0 || section >= count()) return;
  labels[section] = label;
  icons[section] = icon;
  updateGeometry();
  update(sectionRect(section));
}

void HeaderBar::resizeSection(int section, int size) {
  if (section < 0 || section >= count()) return;
  // Negative sizes become 0, which hides the section.
  size = std::max(0, size);
  if (sizes[section] == size) return;
  sizes[section] = size;
  recalcPositions(section + 1);
  updateGeometry();
  // Everything from the section on moves.
  QRect r = rect();
  // The section's start in widget coordinates, clamped to 0 when it lies scrolled off the leading
  // edge.
  const int from = sectionPos(section) - off;
  if (orient == Qt::Horizontal)
    r.setLeft(std::max(0, from));
  else
    r.setTop(std::max(0, from));
  update(r);
}

int HeaderBar::sectionSize(int section) const {
  if (section < 0 || section >= count()) return -1;
  return sizes[section];
}

int HeaderBar::sectionPos(int section) const {
  if (section < 0 || section >= count()) return -1;
  return positions[section];
}

int HeaderBar::sectionAt(int pos) const {
  if (sizes.isEmpty() || pos < 0) return -1;
  // The last section starting at or before pos; zero-sized sections share
  // their position with the next one, which is then the one found.
  auto it = std::upper_bound(positions.cbegin(), positions.cend(), pos);
  // For example, with sizes 100, 0 and 50 at positions 0, 100 and 100, pos 100 or 120 finds
  // section 2. Pos 160 lands past its end and gives -1.
  const int i = int(it - positions.cbegin()) - 1;
  if (i < 0) return -1;
  return pos < positions[i] + sizes[i] ? i : -1;
}

QRect HeaderBar::sectionRect(int section) const {
  if (section < 0 || section >= count()) return QRect();
  // Subtracting the offset turns bar coordinates into widget coordinates.
  if (orient == Qt::Horizontal) return QRect(positions[section] - off, 0, sizes[section], height());
  return QRect(0, positions[section] - off, width(), sizes[section]);
}

// The total length of all sections along the bar.
int HeaderBar::headerWidth() const {
  const int n = count();
  return n == 0 ? 0 : positions[n - 1] + sizes[n - 1];
}

void HeaderBar::setOffset(int x) {
  if (x == off) return;
  // Going from offset 0 to 30 gives d = -30: the painted contents move 30 back, and the uncovered
  // strip is repainted.
  const int d = off - x;
  off = x;
  if (orient == Qt::Horizontal)
    scroll(d, 0);
  else
    scroll(0, d);
}

void HeaderBar::setResizeEnabled(bool enable, int section) {
  if (section < 0) {
    resizeAll = enable;
    // A negative section sets every section and records the value that isResizeEnabled(-1)
    // reports. A section past the end is ignored.
    std::fill(resizable.begin(), resizable.end(), enable);
  } else if (section < count()) {
    resizable[section] = enable;
  }
  // Refreshes the cursor at once, in case the pointer rests on a handle that changed.
  updateCursor(mapFromGlobal(QCursor::pos()));
}

bool HeaderBar::isResizeEnabled(int section) const {
  // Later per-section changes do not alter this all-sections value.
  if (section < 0) return resizeAll;
  return section < count() && resizable[section];
}

void HeaderBar::setSortIndicator(int section, Qt::SortOrder order) {
  sortSection = section;
  sortOrder = order;
  update();
}

QSize HeaderBar::sectionSizeHint(int section, const QFont &font) const {
  if (section < 0 || section >= count()) return QSize();
  const QFontMetrics fm(font);
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  int iw = 0;
  int ih = 0;
  if (!icons[section].isNull()) {
    const int e = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    // The icon takes its small size plus 2 pixels of spacing.
    iw = e + 2;
    ih = e;
  }
  const QRect bound = fm.boundingRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX, Qt::AlignVCenter,
                                      label(section));
  // The width is the text plus a margin on each side and the icon. The sorted section adds the
  // mark and one more margin.
  int w = bound.width() + 2 * margin + iw;
  if (sortSection == section)
    w += style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) + margin;
  return QSize(w, std::max(bound.height() + margin, ih));
}

QSize HeaderBar::sizeHint() const {
  const QFontMetrics fm = fontMetrics();
  // The floor for the bar's breadth is one line plus 6 pixels.
  int across = fm.lineSpacing() + 6;
  // The widest label decides the breadth of a vertical bar; of the
  // unlabelled sections only the last has the most digits.
  int lastUnlabelled = -1;
  for (int i = 0; i < count(); ++i) {
    // An unlabelled section shows its number, and the last such one has the most digits, so one
    // measurement covers them all however many there are.
    if (labels[i].isNull() && icons[i].isNull()) {
      lastUnlabelled = i;
      continue;
    }
    const QSize s = sectionSizeHint(i, font());
    across = std::max(across, orient == Qt::Horizontal ? s.height() : s.width());
  }
  if (lastUnlabelled >= 0) {
    const QSize s = sectionSizeHint(lastUnlabelled, font());
    across = std::max(across, orient == Qt::Horizontal ? s.height() : s.width());
  }
  const QSize sz = orient == Qt::Horizontal ? QSize(headerWidth(), across)
                                            : QSize(across, headerWidth());
  // Never below the application's global strut.
  return sz.expandedTo(QApplication::globalStrut());
}

int HeaderBar::handleAt(const QPoint &p) const {
  if (sizes.isEmpty()) return -1;
  // The point converted into bar coordinates.
  const int a = along(p) + off;
  int s = sectionAt(a);
  if (s < 0) {
    if (a < 0) return -1;
    // Past the end of the last section, the last section is tried, so its trailing grip reaches
    // beyond the bar's contents.
    s = count() - 1;
  }
  int candidate = -1;
  const int end = positions[s] + sizes[s];
  // With sections 0–100 and 100–150, a at 98 is within 4 of the end of section 0 and takes its
  // handle. A at 103 is within 4 of the start of section 1 and also takes section 0's handle.
  if (std::abs(end - a) <= grip) {
    candidate = s;
  } else if (a - positions[s] < grip) {
    candidate = s - 1;
  }
  // A hidden (zero-sized) section has no handle of its own: the edge belongs
  // to the visible section before it.
  while (candidate >= 0 && sizes[candidate] == 0) --candidate;
  if (candidate < 0 || !resizable[candidate]) return -1;
  return candidate;
}

void HeaderBar::recalcPositions(int from) {
  const int n = count();
  // Position 0 is always 0. Each later position is the previous position plus the previous size.
  if (from < 1) {
    from = 1;
    if (n > 0) positions[0] = 0;
  }
  for (int i = from; i < n; ++i) positions[i] = positions[i - 1] + sizes[i - 1];
}

void HeaderBar::updateCursor(const QPoint &p) {
  // The split cursor appears only while idle over a handle. During a resize it stays, and in any
  // other state it is cleared.
  if (state == Idle && rect().contains(p) && handleAt(p) >= 0)
    setCursor(orient == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
  else if (state != Resizing)
    unsetCursor();
}

void HeaderBar::initSectionOption(QStyleOptionHeader *opt, int index, const QRect &r) const {
  opt->initFrom(this);
  opt->rect = r;
  opt->section = index;
  opt->text = label(index);
  opt->icon = icons[index];
  opt->orientation = orient;
  opt->textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  opt->iconAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  opt->state = QStyle::State_None;
  if (isEnabled()) opt->state |= QStyle::State_Enabled;
  if (orient == Qt::Horizontal) opt->state |= QStyle::State_Horizontal;
  // Ascending order is drawn as SortDown and descending as SortUp.
  if (sortSection == index)
    opt->sortIndicator = sortOrder == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                         : QStyleOptionHeader::SortUp;
  const int n = count();
  // The style draws a section's edges by its place among the sections.
  if (n == 1)
    opt->position = QStyleOptionHeader::OnlyOneSection;
  else if (index == 0)
    opt->position = QStyleOptionHeader::Beginning;
  else if (index == n - 1)
    opt->position = QStyleOptionHeader::End;
  else
    opt->position = QStyleOptionHeader::Middle;
}

void HeaderBar::paintSection(QPainter *p, int index, const QRect &r) {
  QStyleOptionHeader opt;
  initSectionOption(&opt, index, r);
  opt.state |= QStyle::State_Raised;
  // A section looks sunken only while it is pressed and the bar is clickable.
  if (state == Pressed && pressSection == index && clickable)
    opt.state |= QStyle::State_Sunken;
  style()->drawControl(QStyle::CE_Header, &opt, p, this);
}

void HeaderBar::paintEvent(QPaintEvent *e) {
  QPainter p(this);
  const QRect r = e->rect();
  // The dirty rectangle converted into bar coordinates.
  const int start = (orient == Qt::Horizontal ? r.left() : r.top()) + off;
  const int stop = (orient == Qt::Horizontal ? r.right() : r.bottom()) + off;
  int s = sectionAt(start);
  // A dirty area starting before the first section starts painting at section 0.
  if (s < 0 && start < 0 && count() > 0) s = 0;
  // Painting stops at the first section that starts past the dirty area; hidden sections are
  // skipped.
  for (; s >= 0 && s < count() && positions[s] <= stop; ++s) {
    if (sizes[s] == 0) continue;
    paintSection(&p, s, sectionRect(s));
  }
}

void HeaderBar::mousePressEvent(QMouseEvent *e) {
  // Other buttons, and presses during a gesture, are ignored so they pass on to the parent.
  if (e->button() != Qt::LeftButton || state != Idle) {
    e->ignore();
    return;
  }
  pressPos = along(e->pos());
  const int handle = handleAt(e->pos());
  if (handle >= 0) {
    state = Resizing;
    resizeSectionIndex = handle;
    // The starting size lets the release report the old size when not tracking.
    resizeStartSize = sizes[handle];
    return;
  }
  // A press past the last section gives -1 but still enters Pressed, so the release ends the
  // gesture.
  pressSection = sectionAt(pressPos + off);
  state = Pressed;
  moveTarget = -1;
  if (pressSection >= 0) {
    emit pressed(pressSection);
    if (clickable) update(sectionRect(pressSection));
  }
}

void HeaderBar::mouseMoveEvent(QMouseEvent *e) {
  const int a = along(e->pos());
  // With no gesture running or no left button held, only the hover cursor is updated.
  if (state == Idle || !(e->buttons() & Qt::LeftButton)) {
    updateCursor(e->pos());
    return;
  }
  if (state == Resizing) {
    const int s = resizeSectionIndex;
    // The size is the pointer's bar position minus the section start. A section at 100 with offset
    // 20 and the pointer at 130 becomes 50.
    const int newSize = std::max(0, a + off - positions[s]);
    const int old = sizes[s];
    if (newSize != old) {
      resizeSection(s, newSize);
      // With tracking each step is reported; otherwise one report comes on release.
      if (tracking) emit sizeChange(s, old, newSize);
    }
    return;
  }
  // A press turns into a move only after the pointer travels the drag distance, and only when
  // moving is allowed.
  if (state == Pressed && moving && pressSection >= 0 &&
      std::abs(a - pressPos) >= QApplication::startDragDistance())
    state = Moving;
  if (state == Moving) {
    int t = sectionAt(a + off);
    // A pointer outside the sections targets the first section when before them and the last when
    // past them.
    if (t < 0) t = a + off < 0 ? 0 : count() - 1;
    moveTarget = t;
  }
}

void HeaderBar::mouseReleaseEvent(QMouseEvent *e) {
  if (e->button() != Qt::LeftButton || state == Idle) {
    e->ignore();
    return;
  }
  const State was = state;
  // The state is reset before any signal, so connected slots see an idle bar.
  state = Idle;
  const int section = pressSection;
  pressSection = -1;
  if (was == Resizing) {
    const int s = resizeSectionIndex;
    resizeSectionIndex = -1;
    if (!tracking && sizes[s] != resizeStartSize) emit sizeChange(s, resizeStartSize, sizes[s]);
  } else if (was == Moving) {
    // A move onto its own section reports nothing.
    if (moveTarget >= 0 && moveTarget != section) emit indexChange(section, section, moveTarget);
    update();
  } else if (section >= 0) {
    update(sectionRect(section));
    // A click counts only when released over the section that was pressed.
    if (clickable && sectionAt(along(e->pos()) + off) == section) emit sectionClicked(section);
  }
  if (section >= 0) emit released(section);
  updateCursor(e->pos());
}

// A double click arrives after a press and a release; like any widget the bar
// takes it as a second press, which its release then ends.
void HeaderBar::mouseDoubleClickEvent(QMouseEvent *e) { mousePressEvent(e); }

void HeaderBar::leaveEvent(QEvent *) {
  // During a gesture the cursor is left as the gesture set it.
  if (state == Idle) unsetCursor();
}
