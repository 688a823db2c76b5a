#pragma once
// Q3SpinBox: an integer spin box made of a line editor and a pair of step
// buttons, with an optional prefix, suffix and a special text shown at the
// minimum. The value, range and steps live in the RangeControl base; the
// editor text is read back (`interpretText`) only after the user changed it.
//
// Derived boxes override the stepping and display functions: the real-valued
// box keeps its own value and uses this one's integer value only to enable the
// step buttons.

#include "widgets/rangecontrol.h"

#include <QIntValidator>
#include <QString>
#include <QWidget>

class QLineEdit;
class QLocale;
class QValidator;
class SpinWidget;
class Q3SpinBox;

// Accepts the integers of its spin box's range, between the prefix and the
// suffix, and the special text. Digits are read in the "C" locale, as the box
// reads them, whatever the user's locale.
class Q3SpinBoxValidator : public QIntValidator {
  Q_OBJECT

 public:
  Q3SpinBoxValidator(Q3SpinBox *spinBox, const char *name = nullptr);
  State validate(QString &text, int &pos) const override;

  // Called by the spin box as it is destroyed: from then on the integer rule
  // alone decides, without asking the box for its texts.
  void detach() { box = nullptr; }

 private:
  State acceptSpecialText(const QString &text, State state) const;

  Q3SpinBox *box;
};

class Q3SpinBox : public QWidget, public RangeControl {
  Q_OBJECT
  Q_PROPERTY(QString text READ text)
  Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
  Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
  Q_PROPERTY(QString cleanText READ cleanText)
  Q_PROPERTY(QString specialValueText READ specialValueText WRITE setSpecialValueText)
  Q_PROPERTY(bool wrapping READ wrapping WRITE setWrapping)
  Q_PROPERTY(ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)
  Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
  Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
  Q_PROPERTY(int lineStep READ lineStep WRITE setLineStep)
  Q_PROPERTY(int value READ value WRITE setValue)

 public:
  enum ButtonSymbols { UpDownArrows, PlusMinus };
  Q_ENUM(ButtonSymbols)

  explicit Q3SpinBox(QWidget *parent = nullptr, const char *name = nullptr);
  ~Q3SpinBox() override;

  Q3SpinBox(const Q3SpinBox &) = delete;
  Q3SpinBox &operator=(const Q3SpinBox &) = delete;

  QString text() const;
  virtual QString prefix() const;
  virtual QString suffix() const;
  virtual QString cleanText() const;

  virtual void setSpecialValueText(const QString &text);
  QString specialValueText() const;

  virtual void setWrapping(bool on);
  bool wrapping() const { return wrap; }

  virtual void setButtonSymbols(ButtonSymbols symbols);
  ButtonSymbols buttonSymbols() const;

  virtual void setValidator(const QValidator *validator);
  const QValidator *validator() const;

  // Takes pending edits of the text into account first.
  int value();
  // Keeps the page step.
  void setLineStep(int step);

  QLineEdit *editor() const { return edit; }
  // The locale in which spin boxes read and write numbers: "C", and a group
  // separator is not part of a number (the readers would stop at it).
  static QLocale numberLocale();
  SpinWidget *spinWidget() const { return controls; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 signals:
  void valueChanged(int value);
  void valueChanged(const QString &text);

 public slots:
  virtual void setValue(int value);
  virtual void setPrefix(const QString &text);
  virtual void setSuffix(const QString &text);
  virtual void stepUp();
  virtual void stepDown();
  virtual void setEnabled(bool on);
  virtual void selectAll();

 protected slots:
  void textChanged();

 protected:
  virtual QString mapValueToText(int value);
  virtual int mapTextToValue(bool *ok);
  virtual void updateDisplay();
  virtual void interpretText();

  // The text the box shows for its value (after reading pending edits).
  QString displayText();
  // Writes the editor text without counting it as the user's edit.
  void showText(const QString &text);
  // Enables each step button as the value and the wrapping allow.
  void updateButtons();

  void wheelEvent(QWheelEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;
  void valueChange() override;
  void rangeChange() override;

  // Set when the user changed the editor text since the last display update.
  bool edited = false;

 private:
  SpinWidget *controls;
  Q3SpinBoxValidator *intValidator;
  QLineEdit *edit;
  QString pfix, sfix, specText;
  bool wrap = false;
  bool selectionRequested = false;
  bool writing = false;
};
