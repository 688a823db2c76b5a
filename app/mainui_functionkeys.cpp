// MainUI: the function, letter, statistics and regression keypads and the
// template inserts of the Tools actions. Like the main keypad, every key only
// edits the current tab's input line.
#include "app/mainui.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "app/keypad_text.h"
#include "widgets/buttongroupbox.h"

using keypad::insertTemplate;
using keypad::leftSeparator;
using keypad::rightSeparator;

namespace {

const QChar squareRoot(0x221A);

// A template with the cursor placed `back` characters before its end.
struct Template {
    const char *text;  // UTF-8
    int back;
};

// The statistics keys "SD" and the regression keys "LR", by id (1 to 12).
// Their brackets are part of the statistic, so reverse Polish input keeps
// them. A leading root sign turns a variance into a standard deviation.
const Template statisticsKeys[] = {
    {"permutation(, )", 3}, {"combination(, )", 3}, {"polar()", 1},     {"rectangular()", 1},
    {"mean()", 1},          {"median()", 1},        {"√variancemle()", 1}, {"√variance()", 1},
    {"sum()", 1},           {"sum(^2)", 3},         {"length()", 1},    {"product()", 1},
};
const Template regressionKeys[] = {
    {"mean(coly())", 2},  {"median(coly())", 2}, {"√variancemle(coly())", 2}, {"√variance(coly())", 2},
    {"mean(colx())", 2},  {"median(colx())", 2}, {"√variancemle(colx())", 2}, {"√variance(colx())", 2},
    {"sumxy()", 1},       {"α()", 1},            {"β()", 1},                  {"γ()", 1},
};

}  // namespace

QLineEdit *MainUI::keyLine(bool continueFromResult)
{
    QLineEdit *line = currentLine();
    clearShownError(line);
    if (line && inResultState(line)) {
        resetInput(false, true);
        if (continueFromResult)
            insertValueText(lastResult, line);
    }
    return line;
}

// The mode bar's Inv and Hyp and the two panel groups report clicks that
// need nothing: the toggles act through the trigonometric keys, the base and
// angle buttons through their own slots.
void MainUI::group1clicked(int) {}
void MainUI::group2clicked(int) {}
void MainUI::group3clicked(int) {}

void MainUI::group6clicked(int id)
{
    const bool operatorKey = id == 9 || id == 10 || id == 19 || id == 20 || id == 23 || id == 29 ||
                             id == 33 || id == 39 || id == 40;
    QLineEdit *line = keyLine(operatorKey);
    if (!line || !buttonGroup6->find(id))
        return;
    // Reverse Polish input writes names and operators bare, and leaves the
    // cursor where the text ends.
    const QString brackets = rpn ? QString() : QStringLiteral("()");
    const QString arguments = rpn ? QString() : QStringLiteral("(, )");
    const int back = rpn ? 0 : 1;
    auto spaced = [this, line](const QString &word) {
        line->insert(leftSeparator(line, rpn) + word + rightSeparator(line, rpn));
    };
    switch (id) {
    case 1: insertTemplate(line, QStringLiteral("° '"), back); break;
    case 2:
        if (this->brackets)
            insertTemplate(line, QStringLiteral("[]"), 1);
        else
            line->insert(QStringLiteral("["));
        break;
    case 3: spaced(QString(QChar(0x00D7))); break;
    case 4: spaced(QString(QChar(0x2219))); break;
    case 9: spaced(QStringLiteral("xnor")); break;
    case 10: spaced(QStringLiteral("<<")); break;
    case 11: insertTemplate(line, QStringLiteral("° ' \""), rpn ? 0 : 3); break;
    case 12: insertTemplate(line, QStringLiteral("atan2") + arguments, rpn ? 0 : 3); break;
    case 13: insertTemplate(line, QStringLiteral("||"), 1); break;
    case 14: line->insert(QString(QChar(0x03C0))); break;
    case 19: spaced(QStringLiteral("xor")); break;
    case 20: spaced(QStringLiteral(">>")); break;
    case 21: line->insert(QStringLiteral(":")); break;
    case 22: line->insert(QStringLiteral("ran") + brackets); break;
    case 23: insertTemplate(line, QStringLiteral("^(1/)"), 1); break;
    case 24: insertTemplate(line, QStringLiteral("exp") + brackets, back); break;
    case 29: spaced(QStringLiteral("or")); break;
    case 30: line->insert(QStringLiteral("not") + rightSeparator(line, rpn)); break;
    case 31: insertTemplate(line, QStringLiteral("::"), 1); break;
    case 32: insertTemplate(line, QStringLiteral("floor") + brackets, back); break;
    case 33: line->insert(QStringLiteral("^")); break;
    case 34: line->insert(selectedBase() == 3 ? QStringLiteral("1010^") : QStringLiteral("10^")); break;
    case 39: spaced(QStringLiteral("and")); break;
    case 40: spaced(QStringLiteral("mod")); break;
    default: break;
    }
}

void MainUI::group7clicked(int id)
{
    QLineEdit *line = keyLine(false);
    QAbstractButton *key = buttonGroup7->find(id);
    if (!line || !key)
        return;
    line->insert(id == 30 ? QStringLiteral(" ") : key->text());
}

void MainUI::group6_1clicked(int id)
{
    QLineEdit *line = keyLine(false);
    if (line && id >= 1 && id <= 12 && buttonGroup6_1->find(id))
        insertTemplate(line, QString::fromUtf8(statisticsKeys[id - 1].text), statisticsKeys[id - 1].back);
}

void MainUI::group6_2clicked(int id)
{
    QLineEdit *line = keyLine(false);
    if (line && id >= 1 && id <= 12 && buttonGroup6_2->find(id))
        insertTemplate(line, QString::fromUtf8(regressionKeys[id - 1].text), regressionKeys[id - 1].back);
}

void MainUI::insertActionTemplate(const QString &text, int back)
{
    if (QLineEdit *line = keyLine(false))
        insertTemplate(line, text, back);
}

void MainUI::slotInsertSortClicked() { insertActionTemplate(QStringLiteral("sort()"), 1); }
void MainUI::slotInsertPartClicked() { insertActionTemplate(QStringLiteral("part(, )"), 3); }
void MainUI::slotInsertMergeClicked() { insertActionTemplate(QStringLiteral("merge(, )"), 3); }
void MainUI::slotInsertColXClicked() { insertActionTemplate(QStringLiteral("colx()"), 1); }
void MainUI::slotInsertColYClicked() { insertActionTemplate(QStringLiteral("coly()"), 1); }
void MainUI::slotInsertTransposeClicked() { insertActionTemplate(QStringLiteral("transpose()"), 1); }
void MainUI::slotInsertResultClicked() { insertActionTemplate(QStringLiteral("result()"), 1); }
void MainUI::slotInsertFunction1stClicked() { insertActionTemplate(QStringLiteral("function1st()"), 1); }
void MainUI::slotInsertFunction2ndClicked() { insertActionTemplate(QStringLiteral("function2nd(, )"), 3); }
