// The main window form's class, its widget-building and text-setting
// functions as a whole, and its images.

#include "forms/calculatorui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QStatusBar>
#include <algorithm>

#include "forms/calculatorui_tables.h"
#include "widgets/buttongroupbox.h"
#include "widgets/widgetstack.h"

// The images are compiled into the forms library; a static library's resource
// registration is only linked in when something refers to it.
static void initFormImages() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(formimages);
    return true;
  }();
  (void)registered;
}

CalculatorUI::CalculatorUI(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : QMainWindow(parent, fl) {
  if (name) setObjectName(QString::fromLatin1(name));
  setupUi(this);
  statusBar();
}

CalculatorUI::~CalculatorUI() = default;

void CalculatorUI::changeEvent(QEvent *event) {
  if (event->type() == QEvent::LanguageChange) languageChange();
  QMainWindow::changeEvent(event);
}

void CalculatorUI::languageChange() { retranslateUi(this); }

void Ui_CalculatorUI::setupUi(QMainWindow *CalculatorUI) {
  if (CalculatorUI->objectName().isEmpty())
    CalculatorUI->setObjectName(QString::fromUtf8("CalculatorUI"));
  CalculatorUI->resize(576, 564);
  CalculatorUI->setWindowIcon(QIcon(loadFormImage(0)));
  setupActions(CalculatorUI);
  setupCentralWidget(CalculatorUI);
  setupMenus(CalculatorUI);
  retranslateUi(CalculatorUI);
  // The SD and LR keys raise the statistics or the regression keys.
  QObject::connect(buttonGroup6_3, &ButtonGroupBox::clicked, widgetStack6_1,
                   qOverload<int>(&WidgetStack::raiseWidget));
  QMetaObject::connectSlotsByName(CalculatorUI);
}

void Ui_CalculatorUI::retranslateUi(QMainWindow *CalculatorUI) {
  CalculatorUI->setWindowTitle(calculatorui::formText("Oblarn Tallyon-ZR"));
  retranslateActions();
  retranslatePanel();
  retranslateKeypads();
  retranslateMenus();
}

// Images 1 (a texture) and 36 (an empty XBM, in a format no reader knows)
// are never shown; they keep their numbers so that the others keep theirs.
QPixmap Ui_CalculatorUI::loadFormImage(int number) {
  initFormImages();
  if (number < 0 || number > 37) return QPixmap();
  if (number == 1) return QPixmap(QStringLiteral(":/forms/image1.xpm"), "XPM");
  if (number == 36) {
    QFile file(QStringLiteral(":/forms/image36.xbm.z"));
    if (!file.open(QIODevice::ReadOnly)) return QPixmap();
    return QPixmap::fromImage(QImage::fromData(file.readAll(), "XBM.GZ"));
  }
  return QPixmap::fromImage(QImage(QStringLiteral(":/forms/image%1.png").arg(number), "PNG"));
}

namespace {

// Doubles an image by the Scale2x rule: each pixel becomes four, and a
// quarter takes a neighbour's colour where two neighbours of one colour meet
// at that corner. Edges stay hard and diagonals stay diagonal, where a smooth
// enlargement would blur the thin strokes of a glyph.
QImage doubled(const QImage &source) {
  const QImage in = source.convertToFormat(QImage::Format_ARGB32);
  const int w = in.width();
  const int h = in.height();
  QImage out(2 * w, 2 * h, QImage::Format_ARGB32);
  auto at = [&](int x, int y) {
    return in.pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = at(x, y);
      const QRgb up = at(x, y - 1);
      const QRgb right = at(x + 1, y);
      const QRgb left = at(x - 1, y);
      const QRgb down = at(x, y + 1);
      const bool edge = up != down && left != right;
      out.setPixel(2 * x, 2 * y, edge && left == up ? left : p);
      out.setPixel(2 * x + 1, 2 * y, edge && up == right ? right : p);
      out.setPixel(2 * x, 2 * y + 1, edge && left == down ? left : p);
      out.setPixel(2 * x + 1, 2 * y + 1, edge && down == right ? right : p);
    }
  }
  return out;
}

}  // namespace

QIcon Ui_CalculatorUI::loadKeyIcon(int number) {
  const QPixmap image = loadFormImage(number);
  QIcon icon;
  if (image.isNull()) return icon;
  icon.addPixmap(image);
  QPixmap large = QPixmap::fromImage(doubled(image.toImage()));
  large.setDevicePixelRatio(2.0);
  icon.addPixmap(large);
  return icon;
}

namespace calculatorui {

QFont boldFont() {
  QFont font;
  font.setBold(true);
  font.setWeight(75);
  return font;
}

QString formText(const char *text) {
  return *text ? QApplication::translate("CalculatorUI", text) : QString();
}

void labelButton(QAbstractButton *button, const char *caption, const char *shortcut) {
  button->setText(caption ? formText(caption) : QString());
  if (shortcut) button->setShortcut(QKeySequence(formText(shortcut)));
}

WidgetStack *fittedStack(QWidget *parent, const char *name, QSizePolicy::Policy horizontal) {
  WidgetStack *stack = new WidgetStack(parent);
  stack->setObjectName(QString::fromLatin1(name));
  stack->setSizePolicy(QSizePolicy(horizontal, QSizePolicy::Maximum));
  return stack;
}

}  // namespace calculatorui
