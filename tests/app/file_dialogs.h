// The file dialogs answered by a test: each call is recorded, and the answer
// is the path the test set (empty: cancelled).
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "forms/dialogseams.h"

struct DialogCall {
    QString objectName, caption, filter;
};

class FileDialogAnswers {
public:
    FileDialogAnswers()
        : savedOpen(std::exchange(dialogseams::openFile, &answer)),
          savedSave(std::exchange(dialogseams::saveFile, &answer))
    {
        calls().clear();
        path().clear();
    }
    ~FileDialogAnswers()
    {
        dialogseams::openFile = savedOpen;
        dialogseams::saveFile = savedSave;
    }
    FileDialogAnswers(const FileDialogAnswers &) = delete;
    FileDialogAnswers &operator=(const FileDialogAnswers &) = delete;

    static std::vector<DialogCall> &calls()
    {
        static std::vector<DialogCall> made;
        return made;
    }
    // The path the next dialogs answer with.
    static QString &path()
    {
        static QString chosen;
        return chosen;
    }

private:
    static QString answer(QWidget *, const QString &objectName, const QString &caption, const QString &,
                          const QString &filter)
    {
        calls().push_back({objectName, caption, filter});
        return path();
    }

    dialogseams::OpenFileFunction savedOpen;
    dialogseams::SaveFileFunction savedSave;
};

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
