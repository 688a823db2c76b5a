// MainUI: Page Setup. For printing it edits the titles, the printed size and
// margins in inches and the printer's paper, with a preview of the sheet; for
// the picture export the titles and the picture's size in pixels. The
// printout's layout is kept in printer dots, so the inches convert through
// the printer's resolution both ways.
#include "app/mainui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QRegExpValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>

#include "forms/papertables.h"
#include "forms/setupui.h"
#include "graph/graphui.h"
#include "widgets/buttongroupbox.h"

namespace {

// Converts dots to inches at the given resolution, with up to six significant digits: 900 dots at
// 300 dpi give 3, and 450 give 1.5.
QString inches(double dots, int dpi)
{
    return QString::number(dots / dpi, 'g', 6);
}

// A spin box value from a layout size, which the settings may hold as
// anything.
int pixels(double size)
{
    // NaN fails both tests, so it gives 0, as does any size at or beyond a billion either way;
    // other sizes are cut toward zero, so 640.7 gives 640.
    if (!(size > -1e9 && size < 1e9))
        return 0;
    return static_cast<int>(size);
}

// Returns the id of the table row whose source matches, or -1, which as a combo index selects
// nothing. The id is used as a position in comboBox4_2, which is filled in table order, so each
// row's id has to equal its position.
int paperSourceRow(QPrinter::PaperSource source)
{
    for (const PaperSourceRow &row : paperSourceTable)
        if (row.source == source)
            return row.id;
    return -1;
}

}  // namespace

void MainUI::slotSetup()
{
    slotSetup(true);
}

// Runs Page Setup for the printer (true) or for the picture export (false), and returns true only
// when the user accepts; slotPaint exports only on true. The dialog lives on this function's
// stack, and setupDialog points to it only while exec runs, so that slotSetupRepaint can reach it.
bool MainUI::slotSetup(bool printing)
{
    SetupUI dialog(this, nullptr, false, {});
    setupDialog = &dialog;
    GraphSettings &settings = graphUI1_1->settings;

    dialog.checkBox1_1->setChecked(settings.header);
    dialog.checkBox1_2->setChecked(settings.legend);
    dialog.lineEdit1_2->setText(settings.title);
    dialog.lineEdit1_4->setText(settings.x.unit);
    dialog.lineEdit1_5->setText(settings.y.unit);
    dialog.lineEdit1_6->setText(settings.z.unit);
    dialog.lineEdit1_3->setText(settings.title_font.toString());
    dialog.lineEdit1_7->setText(settings.unit_font.toString());
    dialog.lineEdit1_1->setText(settings.scale_font.toString());

    QLineEdit *const inchFields[] = {dialog.lineEdit3_1, dialog.lineEdit3_2, dialog.lineEdit3_3,
                                     dialog.lineEdit3_4, dialog.lineEdit3_5, dialog.lineEdit3_6};
    if (printing) {
        const int dpiX = printer->logicalDpiX();
        const int dpiY = printer->logicalDpiY();
        auto *validator = new QRegExpValidator(QRegExp(QStringLiteral("(\\.[0-9]+)|([0-9]+(\\.[0-9]*)?)")), &dialog);
        for (QLineEdit *field : inchFields)
            field->setValidator(validator);
        dialog.tabWidget1->removeTab(dialog.tabWidget1->indexOf(dialog.tab1));
        const PageLayout &layout = settings.report2;
        // Widths and horizontal margins convert with the horizontal resolution; heights and
        // vertical margins convert with the vertical one.
        dialog.lineEdit3_1->setText(inches(layout.width, dpiX));
        dialog.lineEdit3_2->setText(inches(layout.height, dpiY));
        dialog.lineEdit3_3->setText(inches(layout.left, dpiX));
        dialog.lineEdit3_4->setText(inches(layout.right, dpiX));
        dialog.lineEdit3_5->setText(inches(layout.top, dpiY));
        dialog.lineEdit3_6->setText(inches(layout.bottom, dpiY));
        // Both combos are filled in table order, so a combo index is a table position, which the
        // accept step relies on.
        for (const PageSizeRow &row : pageSizeTable)
            dialog.comboBox4_1->addItem(QLatin1String(row.name));
        for (const PaperSourceRow &row : paperSourceTable)
            dialog.comboBox4_2->addItem(QLatin1String(row.name));
        // A size the print dialog chose outside the table selects nothing.
        dialog.comboBox4_1->setCurrentIndex(pageSizeRow(printer->pageLayout().pageSize().id()));
        dialog.comboBox4_2->setCurrentIndex(paperSourceRow(printer->paperSource()));
        // Button 1 means landscape and 0 means portrait, here, on accept and in the preview.
        dialog.buttonGroup4_1->setButton(printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
        dialog.checkBox4_1->setChecked(layout.hcenter);
        dialog.checkBox4_2->setChecked(layout.vcenter);
        // Every edit of a field, paper choice or button group redraws the preview; these
        // connections end when the dialog, their sender, is destroyed.
        for (QLineEdit *field : inchFields)
            connect(field, &QLineEdit::textChanged, this, &MainUI::slotSetupRepaint);
        for (QComboBox *box : {dialog.comboBox4_1, dialog.comboBox4_2})
            connect(box, QOverload<int>::of(&QComboBox::activated), this, &MainUI::slotSetupRepaint);
        for (ButtonGroupBox *group : {dialog.buttonGroup4_1, dialog.buttonGroup4_2})
            connect(group, &ButtonGroupBox::clicked, this, &MainUI::slotSetupRepaint);
        slotSetupRepaint();
    } else {
        dialog.tabWidget1->removeTab(dialog.tabWidget1->indexOf(dialog.TabPage1));
        dialog.tabWidget1->removeTab(dialog.tabWidget1->indexOf(dialog.TabPage));
        dialog.spinBox2_1->setValue(pixels(settings.report1.width));
        dialog.spinBox2_2->setValue(pixels(settings.report1.height));
    }
    // In mode 1 the third unit field and its label are hidden, though the field's text is still
    // written back on accept.
    if (graphUI1_1->mode == 1) {
        dialog.lineEdit1_6->hide();
        dialog.textLabel1_6->hide();
    }
    if (!settings.x.numbers && !settings.y.numbers && !settings.z.numbers)
        dialog.groupBox1_1->setEnabled(false);

    const bool accepted = dialog.exec() == QDialog::Accepted;
    setupDialog = nullptr;
    // A cancelled dialog changes neither the settings nor the printer.
    if (!accepted)
        return false;

    settings.header = dialog.checkBox1_1->isChecked();
    settings.legend = dialog.checkBox1_2->isChecked();
    settings.title = dialog.lineEdit1_2->text();
    settings.x.unit = dialog.lineEdit1_4->text();
    settings.y.unit = dialog.lineEdit1_5->text();
    settings.z.unit = dialog.lineEdit1_6->text();
    settings.title_font.fromString(dialog.lineEdit1_3->text());
    settings.unit_font.fromString(dialog.lineEdit1_7->text());
    settings.scale_font.fromString(dialog.lineEdit1_1->text());
    if (printing) {
        // Full-page mode puts the printer's origin at the paper's corner, so the layout's margins
        // count from the paper edge.
        printer->setFullPage(true);
        const int size = dialog.comboBox4_1->currentIndex();
        // An index of -1, as when the printer's size was outside the table, leaves the printer's
        // size or source as it was.
        if (size >= 0 && size < static_cast<int>(pageSizeTable.size()))
            printer->setPageSize(QPageSize(pageSizeTable[static_cast<std::size_t>(size)].pageSize));
        const int source = dialog.comboBox4_2->currentIndex();
        if (source >= 0 && source < static_cast<int>(paperSourceTable.size()))
            printer->setPaperSource(paperSourceTable[static_cast<std::size_t>(source)].source);
        printer->setPageOrientation(dialog.buttonGroup4_1->selectedId() == 1 ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
        // The resolution is read again now that the paper is set, and it turns the inches back
        // into dots: 1.5 inches at 600 dpi give 900.
        const int dpiX = printer->logicalDpiX();
        const int dpiY = printer->logicalDpiY();
        PageLayout &layout = settings.report2;
        layout.width = dialog.lineEdit3_1->text().toDouble() * dpiX;
        layout.height = dialog.lineEdit3_2->text().toDouble() * dpiY;
        layout.left = dialog.lineEdit3_3->text().toDouble() * dpiX;
        layout.right = dialog.lineEdit3_4->text().toDouble() * dpiX;
        layout.top = dialog.lineEdit3_5->text().toDouble() * dpiY;
        layout.bottom = dialog.lineEdit3_6->text().toDouble() * dpiY;
        layout.hcenter = dialog.checkBox4_1->isChecked();
        layout.vcenter = dialog.checkBox4_2->isChecked();
    } else {
        settings.report1.width = dialog.spinBox2_1->value();
        settings.report1.height = dialog.spinBox2_2->value();
    }
    return true;
}

// Draws a miniature of the sheet into the preview label: a patterned shadow 8 pixels down and to
// the right, the white page, its margins as a dotted box, and the graph's box clipped to those
// margins.
void MainUI::slotSetupRepaint()
{
    SetupUI *dialog = setupDialog;
    if (!dialog)
        return;
    static const QColor black(0, 0, 0, 255);
    static const QColor white(255, 255, 255, 255);
    QLabel *label = dialog->pixmapLabel4_1;
    QPixmap picture(label->size());
    QPainter painter(&picture);
    // The background is the label's own, so the area around the page matches the label.
    painter.fillRect(picture.rect(), label->palette().brush(label->backgroundRole()).color());

    // Without a valid paper row, only the background is drawn.
    const int row = dialog->comboBox4_1->currentIndex();
    if (row >= 0 && row < static_cast<int>(pageSizeTable.size())) {
        const PageSizeRow &paper = pageSizeTable[static_cast<std::size_t>(row)];
        const bool landscape = dialog->buttonGroup4_1->selectedId() == 1;
        // Landscape swaps the paper's sides. The inch fields are multiplied by 25.4 and scaled
        // against these sizes, so the table holds millimetres.
        const float paperW = static_cast<float>(landscape ? paper.height : paper.width);
        const float paperH = static_cast<float>(landscape ? paper.width : paper.height);
        // 8 pixels are kept free on each axis for the shadow's offset.
        const float availW = static_cast<float>(picture.width() - 8);
        const float availH = static_cast<float>(picture.height() - 8);
        const float ratio = paperH / paperW;
        // The page's height, or for a paper wider than tall its width, takes the whole available
        // height: a 210 by 297 paper with availH 150 is drawn 106 by 150.
        const float pageW = ratio > 1 ? availH / ratio : availH;
        const float pageH = ratio > 1 ? availH : availH * ratio;
        const float pageX = (availW - pageW) * 0.5f;
        const float pageY = (availH - pageH) * 0.5f;
        auto field = [](QLineEdit *edit) { return edit->text().toFloat(); };
        const float mm = 25.4f;
        // Inches become preview pixels through millimetres: a 1 inch left margin on that 210 mm
        // paper drawn 106 wide is 25.4 / 210 × 106, about 12.8 pixels.
        const float leftPx = field(dialog->lineEdit3_3) * mm / paperW * pageW;
        const float rightPx = field(dialog->lineEdit3_4) * mm / paperW * pageW;
        const float topPx = field(dialog->lineEdit3_5) * mm / paperH * pageH;
        const float bottomPx = field(dialog->lineEdit3_6) * mm / paperH * pageH;
        const float graphW = field(dialog->lineEdit3_1) * mm / paperW * pageW;
        const float graphH = field(dialog->lineEdit3_2) * mm / paperH * pageH;
        // Centring splits the room left between the margins evenly, as slotPrint does on the page;
        // when unchecked, the graph sits at the top-left margin.
        const float graphX = dialog->checkBox4_1->isChecked()
                                 ? pageX + leftPx + (pageW - leftPx - rightPx - graphW) * 0.5f
                                 : pageX + leftPx;
        const float graphY = dialog->checkBox4_2->isChecked()
                                 ? topPx + pageY + (pageH - topPx - bottomPx - graphH) * 0.5f
                                 : topPx + pageY;

        // Each term becomes a whole pixel on its own, before the sum; huge
        // fields give huge terms, which the clamp keeps convertible.
        auto px = [](float v) {
            if (!(v > -1e7f))
                return -10000000;
            if (v > 1e7f)
                return 10000000;
            return static_cast<int>(v);
        };
        painter.fillRect(QRect(px(pageX + 8), px(pageY + 8), px(pageW), px(pageH)),
                         QBrush(black, Qt::Dense4Pattern));
        painter.setPen(QPen(black));
        painter.setBrush(white);
        painter.drawRect(QRect(px(pageX), px(pageY), px(pageW), px(pageH)));
        // The position is rounded term by term, but the width and height are each rounded as one
        // difference.
        const QRect margins(px(pageX) + px(leftPx), px(pageY) + px(topPx), px(pageW - rightPx - leftPx),
                            px(pageH - bottomPx - topPx));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(black, 0, Qt::DotLine));
        painter.drawRect(margins);
        // Clipping to the margins shows only the part of the graph's box that falls inside them.
        painter.setClipRect(margins, Qt::ReplaceClip);
        painter.setPen(QPen(black));
        painter.setBrush(QBrush(black, Qt::Dense4Pattern));
        painter.drawRect(QRect(px(graphX), px(graphY), px(graphW), px(graphH)));
    }
    painter.end();
    label->setPixmap(picture);
}
