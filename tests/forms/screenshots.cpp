// A look at the main window form as a user sees it: renders the window, with
// the program's font, once per tab page and once per keypad page to PNG files
// for a person to check (no clipped caption, no overlap, pictures in place).
// Not a test and not part of the program; run it under an X server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/forms/forms_screenshots [folder]
// The folder defaults to "screenshots" in the working directory.

#include "forms/calculatorui.h"
#include "widgets/widgetstack.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QPixmap>
#include <QTest>

#include <cstdio>

namespace {

void shoot(CalculatorUI &form, const QDir &dir, const QString &name) {
  QApplication::processEvents();
  QTest::qWait(50);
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
  // The program's font; Debian has no Tahoma, so it falls to the sans-serif.
  QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Sans Serif"));
  QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

  QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots"));
  if (!dir.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(dir.path()));
    return 1;
  }

  CalculatorUI form;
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
  form.widgetStack6_1->raiseWidget(1);
  shoot(form, dir, QStringLiteral("keypad1-function-lr"));
  return 0;
}
