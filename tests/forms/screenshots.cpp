// A look at the main window form as a user sees it: renders the window, with
// the program's font, once per tab page and once per keypad page to PNG files
// for a person to check (no clipped caption, no overlap, pictures in place).
// Not a test and not part of the program; run it under an X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/forms/forms_screenshots [folder]
// The folder defaults to "screenshots" in the working directory.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <cstdio>

#include "forms/calculatorui.h"
#include "forms/formfonts.h"
#include "widgets/widgetstack.h"

namespace {

// Names the visible buttons whose caption is wider than the room the style
// leaves for it, or whose picture is larger than the button.
void reportClipped(CalculatorUI &form, const QString &shot) {
  for (QPushButton *key : form.findChildren<QPushButton *>()) {
    if (!key->isVisible()) continue;
    QStyleOptionButton option;
    option.initFrom(key);
    const QRect room = key->style()->subElementRect(QStyle::SE_PushButtonContents, &option, key);
    const int text = QFontMetrics(key->font()).horizontalAdvance(key->text());
    if (text > room.width())
      std::printf("%s: caption of %s is %d wide, has %d\n", qPrintable(shot),
                  qPrintable(key->objectName()), text, room.width());
    if (!key->icon().isNull() &&
        (key->iconSize().width() > room.width() || key->iconSize().height() > room.height()))
      std::printf("%s: picture of %s is %dx%d, has %dx%d\n", qPrintable(shot),
                  qPrintable(key->objectName()), key->iconSize().width(), key->iconSize().height(),
                  room.width(), room.height());
  }
}

void shoot(CalculatorUI &form, const QDir &dir, const QString &name) {
  QApplication::processEvents();
  QTest::qWait(50);
  reportClipped(form, name);
  const QString path = dir.filePath(name + QStringLiteral(".png"));
  if (!form.grab().save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return;
  }
  std::printf("%s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char **argv) {
  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
  QApplication app(argc, argv);
  // The program's font; where the system lacks Tahoma it is the sans-serif.
  substituteFormFonts();
  QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

  QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
  if (!dir.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(dir.path()));
    return 1;
  }

  CalculatorUI form;
  // Texts where the controller would put them, so that the lines show.
  form.lineEdit1_1->setText(QStringLiteral("Y = sin(X) * 2"));
  form.lineEdit1_2->setText(QStringLiteral("X = 1.5"));
  form.lineEdit1_3->setText(QStringLiteral("Y = 1.99498997320811"));
  form.lineEdit1_4->setText(QStringLiteral("Z = 0"));
  form.textLabel1_1->setText(QStringLiteral("M"));
  form.lineEdit7_1->setText(QStringLiteral("V = [1, 2, 3]"));
  form.textLabel7_1->setText(QStringLiteral("M"));
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) {
    std::fprintf(stderr, "the window was not shown\n");
    return 1;
  }

  const char *tabs[] = {"graphic", "variables", "worksheet", "vectors", "matrices", "spreadsheet"};
  for (int page = 0; page < 6; ++page) {
    form.widgetStack10->raiseWidget(page);
    shoot(form, dir, QStringLiteral("tab%1-%2").arg(page).arg(QLatin1String(tabs[page])));
  }
  form.widgetStack10->raiseWidget(0);
  form.widgetStack1_1->raiseWidget(1);
  shoot(form, dir, QStringLiteral("tab0-graphic-trace"));
  form.widgetStack1_1->raiseWidget(0);

  const char *keypads[] = {"main", "function", "letters", "basic"};
  for (int page = 0; page < 4; ++page) {
    form.widgetStack1->raiseWidget(page);
    shoot(form, dir, QStringLiteral("keypad%1-%2").arg(page).arg(QLatin1String(keypads[page])));
  }
  form.widgetStack1->raiseWidget(1);
  form.pushButton6->click();  // LR
  shoot(form, dir, QStringLiteral("keypad1-function-lr"));

  // The simple layout without the mode bar, as the options can ask.
  form.widgetStack1->raiseWidget(3);
  form.frame1->hide();
  shoot(form, dir, QStringLiteral("keypad3-basic-no-mode-bar"));
  return 0;
}
