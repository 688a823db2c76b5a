// Definition texts through the window: an assignment nested in a stored
// definition that runs again later (a redraw, trace mode) keeps the text it
// was written with, whatever calculation was typed last, so a saved document
// holds the definitions in force.
#include "tests/app/graph_fixture.h"

#include <QAction>
#include <QFile>
#include <functional>

#include "app/document_file.h"
#include "tests/app/file_dialogs.h"

namespace {

class DefinitionTextTest : public GraphTest {
protected:
    static QString definition(char letter)
    {
        return QString::fromStdU16String(valueTexts[static_cast<unsigned char>(letter)]);
    }

    QTemporaryDir files;
    FileDialogAnswers dialogs;
};

TEST_F(DefinitionTextTest, NestedAssignmentKeepsItsTextWhenItRunsAgain)
{
    const struct {
        const char *name;
        const char *lastTyped;  // the calculation typed before the action
        std::function<void(MainUI &)> act;
    } cases[] = {
        {"zoom in", "7*(1+1)", [](MainUI &w) { w.toolsZoom_InAction->trigger(); }},
        {"trace mode", "X", [](MainUI &w) { w.toolsTrace_ModeAction->trigger(); }},
        {"redraw after a longer line", "(1+2)*(3+4)*(5+6)", [](MainUI &w) { w.toolsZoom_OutAction->trigger(); }},
    };
    for (const auto &c : cases) {
        resetVariables();
        MainUI &w = open();
        calculate("Y=(X=3)*X");
        calculate(c.lastTyped);
        c.act(w);
        QApplication::processEvents();
        EXPECT_EQ(definition('x'), "3") << c.name;
        EXPECT_EQ(definition('y'), "(X=3)*X") << c.name;

        const QString path = files.filePath(QStringLiteral("nested.wdq"));
        FileDialogAnswers::path() = path;
        w.fileSave_AsAction->trigger();
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.name;
        const QStringList lines = documentLines(saved.readAll());
        EXPECT_TRUE(lines.contains("X = 3")) << c.name << ": " << lines.join('|').toStdString();
        EXPECT_TRUE(lines.contains("Y = (X=3)*X")) << c.name;
        window.reset();
    }
}

}  // namespace
