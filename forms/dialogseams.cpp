#include "forms/dialogseams.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QStringList>

namespace dialogseams {

OpenFileFunction openFile = standardOpenFile;
FontFunction chooseFont = standardChooseFont;

QString standardOpenFile(QWidget *parent, const QString &objectName, const QString &caption,
                         const QString &start, const QString &filter) {
  QFileDialog dialog(parent, caption, start, filter);
  dialog.setObjectName(objectName);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

QFont standardChooseFont(bool *ok, const QFont &initial, QWidget *parent) {
  return QFontDialog::getFont(ok, initial, parent);
}

}  // namespace dialogseams
