// WorksheetUI: see worksheetui.h.

#include "widgets/worksheetui.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

WorksheetUI::WorksheetUI(QWidget *parent, const char *name)
    : QTextEdit(parent), inputLine(new QLineEdit(viewport())) {
  if (name) setObjectName(QString::fromLatin1(name));
  QFont font = inputLine->font();
  font.setWeight(QFont::Bold);
  inputLine->setFont(font);

  setReadOnly(true);
  setAcceptRichText(false);
  // The history only grows; an undo record of every line would too.
  document()->setUndoRedoEnabled(false);
  setTabStopDistance(tabStopDistance() / 4);
  current.setForeground(palette().color(QPalette::Text));

  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &WorksheetUI::adjust);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &WorksheetUI::adjust);
}

WorksheetUI::~WorksheetUI() = default;

void WorksheetUI::setBold(bool on) { current.setFontWeight(on ? QFont::Bold : QFont::Normal); }
void WorksheetUI::setItalic(bool on) { current.setFontItalic(on); }
void WorksheetUI::setColor(const QColor &color) { current.setForeground(color); }
bool WorksheetUI::bold() const { return current.fontWeight() >= QFont::Bold; }
bool WorksheetUI::italic() const { return current.fontItalic(); }
QColor WorksheetUI::color() const { return current.foreground().color(); }

int WorksheetUI::paragraphs() const { return document()->blockCount(); }

QRect WorksheetUI::paragraphRect(int paragraph) const {
  const QTextBlock block = document()->findBlockByNumber(paragraph);
  if (!block.isValid()) return QRect();
  return document()->documentLayout()->blockBoundingRect(block).toRect();
}

int WorksheetUI::historyEnd() const { return document()->characterCount() - 1; }

void WorksheetUI::cutBackTo(int end) {
  if (end < 0 || end >= historyEnd()) return;
  QTextCursor cursor(document());
  cursor.setPosition(end);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  adjust();
}

void WorksheetUI::insert(const QString &text) { inputLine->insert(text); }

void WorksheetUI::addParagraphs(QTextCursor &cursor, const QString &text, bool newParagraph) {
  if (newParagraph || !cursor.block().text().isEmpty())
    cursor.insertBlock(QTextBlockFormat(), current);
  // insertText takes the text as it is; each line break starts a paragraph.
  cursor.insertText(text, current);
}

void WorksheetUI::append(const QString &text) {
  QScrollBar *bar = verticalScrollBar();
  const bool atBottom = bar->value() >= bar->maximum();
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  addParagraphs(cursor, text, false);
  if (atBottom) bar->setValue(bar->maximum());
}

namespace {

// A result longer than this goes into the history as paragraphs of about
// this many characters, each but the last ending after a blank. Qt lays out
// a paragraph as a whole, and one of millions of characters would hold the
// window for seconds, with no way out; a piece takes a few milliseconds.
constexpr int pieceLength = 1 << 16;

// The end of the piece of text that starts at from.
int pieceEnd(const QString &text, int from) {
  if (text.size() - from <= pieceLength) return text.size();
  const int blank = text.lastIndexOf(QLatin1Char(' '), from + pieceLength - 1);
  return blank > from ? blank + 1 : from + pieceLength;
}

}  // namespace

void WorksheetUI::setText(const QString &result) {
  QScrollBar *bar = verticalScrollBar();
  const bool atBottom = bar->value() >= bar->maximum();
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // Each edit block is laid out once, at its end.
  cursor.beginEditBlock();
  setBold(true);
  setItalic(false);
  addParagraphs(cursor, inputLine->text(), false);
  setBold(false);
  setItalic(true);
  // Always a paragraph of its own, even after an empty expression.
  const QString text = QStringLiteral("\t") + result;
  for (int from = 0;;) {
    const int to = pieceEnd(text, from);
    addParagraphs(cursor, text.mid(from, to - from), true);
    from = to;
    if (from == text.size()) break;
    cursor.endEditBlock();
    const bool stop = stopPoll && stopPoll();
    cursor.beginEditBlock();
    if (stop) {
      // Cut short: the marker says that more would have followed.
      cursor.insertText(QStringLiteral("..."), current);
      break;
    }
  }
  cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  cursor.endEditBlock();
  if (atBottom) bar->setValue(bar->maximum());

  inputLine->clear();
  adjust();
}

void WorksheetUI::adjust() {
  const QRect last = paragraphRect(paragraphs() - 1);
  const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  inputLine->setGeometry(QRect(last.topLeft() - offset, last.size()));
}

void WorksheetUI::show() {
  QTextEdit::show();
  adjust();
}

void WorksheetUI::resizeEvent(QResizeEvent *event) {
  QTextEdit::resizeEvent(event);
  adjust();
}

QMimeData *WorksheetUI::createMimeDataFromSelection() const {
  const QTextCursor selection = textCursor();
  if (!copiedResult || !selection.hasSelection()) return QTextEdit::createMimeDataFromSelection();
  const int start = selection.selectionStart();
  const int end = selection.selectionEnd();
  QString text;
  for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
       block = block.next()) {
    if (block.position() > start) text += QLatin1Char('\n');
    const QString shown = block.text();
    const int from = std::max(start - block.position(), 0);
    const int to = std::min(end - block.position(), int(shown.size()));
    if (to <= from) continue;
    // A result stands in italics after a tab, an error in red.
    QTextCursor first(block);
    first.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = first.charFormat();
    const bool result = format.fontItalic() && format.foreground().color() != QColor(Qt::red);
    text += result ? copiedResult(shown, from, to - from) : shown.mid(from, to - from);
  }
  // What the view's own copy does with a paragraph's characters.
  text.replace(QChar::Nbsp, QLatin1Char(' '));
  auto *data = new QMimeData;
  data->setText(text);
  return data;
}

bool WorksheetUI::event(QEvent *event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      return false;
    default:
      return QTextEdit::event(event);
  }
}
