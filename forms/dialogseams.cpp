/*
 * Holds the replaceable dialog entry points, set at start to the standard functions defined below.
 * Open and save differ only in file mode and accept mode, and both go through askFile. askFile
 * shows a modal QFileDialog whose filter is first rewritten by dialogFilter. The font entry point
 * passes straight through to QFontDialog::getFont.
 */
#include "forms/dialogseams.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QRegularExpression>
#include <QStringList>

#include "forms/screenfit.h"

namespace dialogseams {

// Plain writable pointers: whoever assigns one changes what every later caller gets, until it is
// assigned again.
OpenFileFunction openFile = standardOpenFile;
SaveFileFunction saveFile = standardSaveFile;
FontFunction chooseFont = standardChooseFont;

namespace {
// Runs the dialog modally on the stack. Rejection, or an accepted dialog with no selection, gives
// an empty QString, so callers treat empty as "nothing chosen". Only the first selected path is
// returned.
QString askFile(QWidget *parent, const QString &objectName, const QString &caption,
                const QString &start, const QString &filter, QFileDialog::FileMode mode,
                QFileDialog::AcceptMode accept) {
  QFileDialog dialog(parent, caption, start, dialogFilter(filter));
  dialog.setObjectName(objectName);
  dialog.setFileMode(mode);
  dialog.setAcceptMode(accept);
  screenfit::fitFileDialogsAsTheyShow();
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}
}  // namespace

QString standardOpenFile(QWidget *parent, const QString &objectName, const QString &caption,
                         const QString &start, const QString &filter) {
  return askFile(parent, objectName, caption, start, filter, QFileDialog::ExistingFile,
                 QFileDialog::AcceptOpen);
}

QString standardSaveFile(QWidget *parent, const QString &objectName, const QString &caption,
                         const QString &start, const QString &filter) {
  return askFile(parent, objectName, caption, start, filter, QFileDialog::AnyFile,
                 QFileDialog::AcceptSave);
}

// Each ";;"-separated entry is handled alone. The last '(' and ')' mark its patterns, which are
// split on any run of ';' or whitespace. Example: "Excel (*.xls; *.*)" has '(' at 6 and ')' at 17,
// so the inner "*.xls; *.*" becomes "*.xls *" and the entry becomes "Excel (*.xls *)". An entry
// without '(' or with ')' before '(' is left unchanged.
QString dialogFilter(const QString &filter) {
  QStringList filters = filter.split(QStringLiteral(";;"));
  for (QString &one : filters) {
    const int open = one.lastIndexOf(QLatin1Char('('));
    const int close = one.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) continue;
    QStringList patterns = one.mid(open + 1, close - open - 1)
                               .split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    for (QString &pattern : patterns)
      if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    // Runs after the "*.*" rewrite, so "*.*; *" collapses to a single "*".
    patterns.removeDuplicates();
    one = one.left(open + 1) + patterns.join(QLatin1Char(' ')) + one.mid(close);
  }
  return filters.join(QStringLiteral(";;"));
}

QFont standardChooseFont(bool *ok, const QFont &initial, QWidget *parent) {
  return QFontDialog::getFont(ok, initial, parent);
}

}  // namespace dialogseams
