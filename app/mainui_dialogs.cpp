// MainUI: the About box with its links, the Graphic and Options dialogs, and
// help. Each dialog is built anew when its action fires, filled from the
// window's fields, run modally and deleted; its Apply button writes at once,
// and OK writes only the changes made since the last Apply.
#include "app/mainui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <memory>
#include <vector>

#include "app/launch.h"
#include "app/modal.h"
#include "forms/aboutui.h"
#include "forms/graphicui.h"
#include "forms/optionui.h"
#include "graph/graphsettings.h"
#include "graph/graphui.h"
#include "widgets/buttongroupbox.h"

namespace {

const char *const helpFile = "tallyq-help.chm";

// One widget of the Graphic dialog and the setting it shows: a check box
// with a flag, or a colour box with a colour-table index.
struct GraphicField {
    QCheckBox *check;
    bool *flag;
    QComboBox *colour;
    int *index;
};

// The dialog's widgets with their settings, in the order they are filled.
std::vector<GraphicField> graphicFields(GraphicUI &d, GraphSettings &s)
{
    auto check = [](QCheckBox *box, bool &flag) { return GraphicField{box, &flag, nullptr, nullptr}; };
    auto colour = [](QComboBox *box, int &index) { return GraphicField{nullptr, nullptr, box, &index}; };
    return {
        check(d.checkBox1_5, s.lightning),
        colour(d.comboBox1_1, s.scientific_color),
        colour(d.comboBox1_2, s.statistic_color),
        check(d.checkBox1_6, s.adjust),
        check(d.checkBox1_7, s.rescale),
        check(d.checkBox2_1, s.x.axis), check(d.checkBox2_2, s.x.numbers), check(d.checkBox2_3, s.x.grid),
        check(d.checkBox2_4, s.x.trace), colour(d.comboBox2_1, s.x.color),
        check(d.checkBox3_1, s.y.axis), check(d.checkBox3_2, s.y.numbers), check(d.checkBox3_3, s.y.grid),
        check(d.checkBox3_4, s.y.trace), colour(d.comboBox3_1, s.y.color),
        check(d.checkBox4_1, s.z.axis), check(d.checkBox4_2, s.z.numbers), check(d.checkBox4_3, s.z.grid),
        check(d.checkBox4_4, s.z.trace), colour(d.comboBox4_1, s.z.color),
    };
}

// A dialog field of the window for as long as the dialog runs.
template <class Dialog>
class RunningDialog {
public:
    RunningDialog(Dialog *&field, QWidget *parent)
        : field(field), dialog(new Dialog(parent, nullptr, false, Qt::WindowFlags()))
    {
        field = dialog.get();
    }
    ~RunningDialog() { field = nullptr; }
    RunningDialog(const RunningDialog &) = delete;
    RunningDialog &operator=(const RunningDialog &) = delete;

    Dialog *operator->() const { return dialog.get(); }

private:
    Dialog *&field;
    std::unique_ptr<Dialog> dialog;
};

}  // namespace

void MainUI::slotAbout()
{
    RunningDialog<AboutUI> about(aboutDialog, this);
    about->textLabel10->setText(QStringLiteral("Oblarn Tallyon 5.1"));
    about->textLabel2->installEventFilter(this);
    about->textLabel3->installEventFilter(this);
    about->pixmapLabel1->setPixmap(QPixmap(QStringLiteral(":/images/logo.png")));
    about->exec();
}

bool MainUI::openLink(QObject *watched)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label)
        return false;
    // The link labels write their target between two marks of a backslash
    // and a double quote; a label without both marks has no link.
    const QString mark = QStringLiteral("\\\"");
    const QString text = label->text();
    const int b = text.indexOf(mark);
    const int e = b < 0 ? -1 : text.indexOf(mark, b + 2);
    const QString link = e < 0 ? QString() : text.mid(b + 2, e - b - 2);

    const ProgramRequest command = linkCommand(link);
    if (startProgram(command))
        return true;
    BoxRequest box;
    box.icon = QMessageBox::Critical;
    box.title = QStringLiteral("Error");
    box.text = QStringLiteral("Unexpected error starting '") + commandText(command) + QStringLiteral("'.\n\n");
    box.buttons = QMessageBox::Ok;
    box.okText = QStringLiteral("Ok");
    box.defaultButton = QMessageBox::Ok;
    showBox(this, box);
    return false;
}

void MainUI::slotGraphic()
{
    RunningDialog<GraphicUI> graphic(graphicDialog, this);
    for (const GraphicField &field : graphicFields(*graphicDialog, graphUI1_1->settings)) {
        if (field.check)
            field.check->setChecked(*field.flag);
        else
            field.colour->setCurrentIndex(clampColorIndex(*field.index));
    }
    // Filling changed the boxes and so enabled Apply: only the user's
    // changes count from here on.
    graphic->buttonApply->setEnabled(false);
    connect(graphic->buttonApply, &QPushButton::clicked, this, &MainUI::slotGraphicApply);
    if (graphic->exec() == QDialog::Accepted && graphic->buttonApply->isEnabled())
        slotGraphicApply();
}

void MainUI::slotGraphicApply()
{
    if (!graphicDialog)
        return;
    graphicDialog->buttonApply->setEnabled(false);
    for (const GraphicField &field : graphicFields(*graphicDialog, graphUI1_1->settings)) {
        if (field.check)
            *field.flag = field.check->isChecked();
        else
            *field.index = clampColorIndex(field.colour->currentIndex());
    }
    slotRefresh(true);
}

void MainUI::slotOptions()
{
    RunningDialog<OptionUI> options(optionDialog, this);
    options->spinBox1_1->setValue(precision);
    options->checkBox1_1->setChecked(trim);
    options->checkBox1_2->setChecked(magnitude);
    options->buttonGroup1_1->setButton(imperial ? 1 : 0);
    options->checkBox1_3->setChecked(exponent);
    options->checkBox1_4->setChecked(brackets);
    options->lineEdit2_1->setText(utilityProgram);
    options->checkBox2_2->setChecked(restore);
    options->checkBox2_3->setChecked(reload);
    options->buttonApply->setEnabled(false);
    connect(options->buttonApply, &QPushButton::clicked, this, &MainUI::slotOptionsApply);
    if (options->exec() == QDialog::Accepted && options->buttonApply->isEnabled())
        slotOptionsApply();
}

void MainUI::slotOptionsApply()
{
    if (!optionDialog)
        return;
    OptionUI &d = *optionDialog;
    d.buttonApply->setEnabled(false);
    precision = clampPrecision(d.spinBox1_1->value());
    trim = d.checkBox1_1->isChecked();
    magnitude = d.checkBox1_2->isChecked();
    imperial = d.buttonGroup1_1->selectedId() == 1;
    exponent = d.checkBox1_3->isChecked();
    brackets = d.checkBox1_4->isChecked();
    utilityProgram = d.lineEdit2_1->text();
    restore = d.checkBox2_2->isChecked();
    reload = d.checkBox2_3->isChecked();
    // The value on show takes the new format at once.
    refreshDisplay();
}

void MainUI::slotHelp()
{
    const QFileInfo help(QDir::current(), QLatin1String(helpFile));
    if (help.isFile() && startProgram({QStringLiteral("xdg-open"), {help.absoluteFilePath()}}))
        return;
    BoxRequest box;
    box.icon = QMessageBox::Critical;
    box.title = QStringLiteral("Console");
    box.text = QStringLiteral("ERROR: Cannot find '") + QLatin1String(helpFile) + QLatin1Char('\'');
    box.buttons = QMessageBox::Ok;
    showBox(this, box);
}
