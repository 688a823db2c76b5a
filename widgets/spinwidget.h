#pragma once
// SpinWidget: a frame holding an edit widget beside a pair of step buttons,
// drawn by the style as a spin box. It knows nothing of values: pressing a
// button emits its step signal, and holding it down repeats the signal.
// Which button is enabled is up to the owner.

#include <QRect>
#include <QWidget>

class QTimer;

class SpinWidget : public QWidget {
  Q_OBJECT

 public:
  enum ButtonSymbols { UpDownArrows, PlusMinus };

  explicit SpinWidget(QWidget *parent = nullptr, const char *name = nullptr);
  ~SpinWidget() override;

  SpinWidget(const SpinWidget &) = delete;
  SpinWidget &operator=(const SpinWidget &) = delete;

  // The widget placed in the edit field (reparented to this widget).
  void setEditWidget(QWidget *widget);
  QWidget *editWidget() const { return edit; }

  void setUpEnabled(bool on);
  void setDownEnabled(bool on);
  bool isUpEnabled() const { return upEnabled; }
  bool isDownEnabled() const { return downEnabled; }

  void setButtonSymbols(ButtonSymbols symbols);
  ButtonSymbols buttonSymbols() const { return symbols; }

  // The buttons' rectangles in this widget's coordinates.
  QRect upRect() const;
  QRect downRect() const;
  // The width the style gives the buttons at a given height.
  int buttonWidth(int height) const;

  // Places the edit widget in the edit field again.
  void arrange();

  // The auto-repeat delays: first repetition, then each further one (ms).
  static constexpr int repeatDelay = 300;
  static constexpr int repeatInterval = 100;

 signals:
  void stepUpPressed();
  void stepDownPressed();

 public slots:
  void stepUp();
  void stepDown();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  enum Pressed { None, Up, Down };
  void initOption(class QStyleOptionSpinBox *option) const;
  void repeat();
  void release();

  QWidget *edit = nullptr;
  QTimer *repeatTimer;
  Pressed pressed = None;
  bool upEnabled = true;
  bool downEnabled = true;
  ButtonSymbols symbols = UpDownArrows;
};
