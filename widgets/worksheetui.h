#pragma once
// WorksheetUI: the history view of the Worksheet tab. Every calculation
// stands as two paragraphs, the typed expression in bold and a tab with the
// result in italics, in the colour chosen before (red for an error). An
// editable line, `inputLine`, lies over the empty last paragraph, where the
// user types the next calculation.
//
// Text is only ever added as plain text: what the user typed is shown as the
// characters typed, never interpreted as markup.
//
// Key events are not handled here: they go on to the parent, which owns the
// keyboard of every tab.

#include <QColor>
#include <QTextCharFormat>
#include <QTextEdit>
#include <functional>

class QLineEdit;
class QTextCursor;

class WorksheetUI : public QTextEdit {
  Q_OBJECT

 public:
  explicit WorksheetUI(QWidget *parent = nullptr, const char *name = nullptr);
  ~WorksheetUI() override;

  WorksheetUI(const WorksheetUI &) = delete;
  WorksheetUI &operator=(const WorksheetUI &) = delete;

  // The format of the text that append and setText add from now on.
  void setBold(bool on);
  void setItalic(bool on);
  void setColor(const QColor &color);
  bool bold() const;
  bool italic() const;
  QColor color() const;

  // The number of paragraphs and the rectangle of one, in contents
  // coordinates.
  int paragraphs() const;
  QRect paragraphRect(int paragraph) const;

  // Where the history ends now, and the history cut back to such an end:
  // what setText or append added since goes, so that a command that is
  // undone (a cancelled import) leaves nothing of its result behind.
  int historyEnd() const;
  void cutBackTo(int end);

  // The line where the next calculation is typed (a child of the viewport).
  QLineEdit *const inputLine;

  // The text a copy takes from part of a result's paragraph (shown, from
  // from, length characters): the window takes the digit grouping out, so
  // that a copied result reads back as the same value. Unset, as shown.
  std::function<QString(const QString &shown, int from, int length)> copiedResult;

  // A long result is added a piece at a time, and stopPoll is asked between
  // the pieces; true ends the result where it is, with "..." after it.
  // Unset, nothing stops it.
  bool (*stopPoll)() = nullptr;

 public slots:
  // Inserts text into the input line at its cursor.
  virtual void insert(const QString &text);
  // Moves the typed calculation into the history with its result, and
  // clears the input line for the next one. A result of more than 65536
  // characters takes several paragraphs, each but the last ending after a
  // blank.
  virtual void setText(const QString &result);
  virtual void show();
  // Adds text as plain text in the current format, one paragraph per line;
  // the first line fills an empty last paragraph. The view stays at the
  // bottom when it was there.
  void append(const QString &text);

 protected slots:
  // Lays the input line over the last paragraph.
  void adjust();

 protected:
  bool event(QEvent *event) override;
  // The selection as plain text, the results' parts through copiedResult:
  // for the clipboard (the view's Copy) as for the X selection.
  QMimeData *createMimeDataFromSelection() const override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  // Adds text at cursor in the current format, one paragraph per line; the
  // first line starts a paragraph when newParagraph is set or the cursor's
  // is not empty.
  void addParagraphs(QTextCursor &cursor, const QString &text, bool newParagraph);

  QTextCharFormat current;
};
