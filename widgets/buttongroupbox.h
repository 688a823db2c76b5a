#pragma once
// ButtonGroupBox: a group box that numbers the buttons inside it and reports
// clicks by number, as the forms' keypads and option groups expect.
//
// Qt's QButtonGroup does not fit: it is exclusive by default and numbers its
// buttons negatively. Here a group is not exclusive unless asked; radio
// buttons are always exclusive among themselves; buttons created inside the
// box (directly or inside a plain widget within it) join it on their own with
// ids 0, 1, 2, ... in creation order, unless insert() gives one an id.
//
// A child announces itself before its constructor has run, when it cannot yet
// be told from any other widget, so joining is deferred: the children seen are
// kept in creation order and taken in before any call on the group, before the
// group or the child handles an event, and on the next turn of the event
// loop. Ids therefore follow creation order whenever the taking-in happens.

#include <QFrame>
#include <QGroupBox>
#include <QPointer>
#include <QVector>

class QAbstractButton;
class QButtonGroup;

class ButtonGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  explicit ButtonGroupBox(QWidget *parent = nullptr);
  ButtonGroupBox(const QString &title, QWidget *parent = nullptr);
  ~ButtonGroupBox() override;

  ButtonGroupBox(const ButtonGroupBox &) = delete;
  ButtonGroupBox &operator=(const ButtonGroupBox &) = delete;

  // Adds the button with that id (-1: the next automatic id). A button that
  // is already in the group is given the new id. Returns the id.
  int insert(QAbstractButton *button, int id = -1);
  void remove(QAbstractButton *button);
  int count() const;
  // The button with that id (the one given it last), or null.
  QAbstractButton *find(int id) const;
  // The button's id, or -1 when it is not in the group.
  int id(QAbstractButton *button) const;

  // When exclusive, every checkable button of the group is one of a set of
  // which at most one is checked, like radio buttons.
  void setExclusive(bool exclusive);
  bool isExclusive() const;
  // Radio buttons of the group are exclusive among themselves (the default).
  void setRadioButtonExclusive(bool exclusive);
  bool isRadioButtonExclusive() const;

  // The checked button of the exclusive set (radio buttons, or every button
  // when exclusive), and its id; null and -1 when none is checked.
  QAbstractButton *selected() const;
  int selectedId() const;

  // With 0 strips, gives the box a layout of its own (vertical for
  // Qt::Vertical, horizontal otherwise) into which a form adds its inner
  // layout; its spacing and margins are then set through layout(). A layout
  // the box had before is deleted (its widgets stay). Strips are not laid out
  // automatically: any count gives the same box layout.
  void setColumnLayout(int strips, Qt::Orientation orientation);

  // QFrame::NoFrame: no frame, no title area, and the contents start at the
  // box's edge. Any other shape draws the style's normal group-box frame.
  void setFrameShape(QFrame::Shape shape);
  QFrame::Shape frameShape() const;

  QSize minimumSizeHint() const override;

 public slots:
  // Checks the button with that id, when there is one and it is checkable.
  void setButton(int id);

 signals:
  // Each follows the button's own signal of the same name.
  void clicked(int id);
  void pressed(int id);
  void released(int id);

 protected:
  bool event(QEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;
  void childEvent(QChildEvent *e) override;
  void paintEvent(QPaintEvent *e) override;

 private:
  struct Entry {
    QAbstractButton *button;
    int id;
  };

  void adoptChildren() const;
  void watch(QObject *child);
  bool belongsHere(QObject *object) const;
  int entryIndex(const QObject *button) const;
  void add(QAbstractButton *button, int id);
  void forget(QObject *button);
  void updateSets();
  void relay(QAbstractButton *button, void (ButtonGroupBox::*signal)(int));
  void applyFrameMargins();

  QVector<Entry> entries;
  QVector<QPointer<QObject>> pending;
  // Every button is in one of the two: the exclusive set, or the free set,
  // whose members Qt binds to nothing. Both report a button's clicks after
  // the button's own signals have reached everyone else.
  QButtonGroup *exclusiveSet = nullptr;
  QButtonGroup *freeSet = nullptr;
  int nextAutoId = 0;
  bool exclusive = false;
  bool radioExclusive = true;
  bool adopting = false;
  bool adoptionPosted = false;
  QFrame::Shape shape = QFrame::StyledPanel;
};
