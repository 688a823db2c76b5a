#pragma once
// The standard dialogs that the form dialogs open from their own slots, behind
// function pointers so that tests can answer them without a modal loop. The
// program keeps the defaults.

#include <QFont>
#include <QString>

class QWidget;

namespace dialogseams {

// Asks for one existing file: caption, start path (a folder or a file to
// select) and name filters as QFileDialog takes them; the object name is
// given to the dialog. Returns the path, or an empty text when cancelled.
using OpenFileFunction = QString (*)(QWidget *parent, const QString &objectName, const QString &caption,
                                     const QString &start, const QString &filter);
extern OpenFileFunction openFile;

// Asks for a file name to write, with the same arguments; an existing file
// may be chosen (the caller overwrites it). Empty when cancelled.
using SaveFileFunction = OpenFileFunction;
extern SaveFileFunction saveFile;

// Asks for a font starting from initial; *ok tells whether the user confirmed.
using FontFunction = QFont (*)(bool *ok, const QFont &initial, QWidget *parent);
extern FontFunction chooseFont;

QString standardOpenFile(QWidget *parent, const QString &objectName, const QString &caption,
                         const QString &start, const QString &filter);
QString standardSaveFile(QWidget *parent, const QString &objectName, const QString &caption,
                         const QString &start, const QString &filter);
QFont standardChooseFont(bool *ok, const QFont &initial, QWidget *parent);

// The program's filters as Qt's file dialog reads them: patterns written as
// "*.xls; *.xla" become "*.xls *.xla", and "*.*" becomes "*", since a file
// name here need not have an extension.
QString dialogFilter(const QString &filter);

}  // namespace dialogseams
