#include "forms/optionui.h"

#include "forms/dialogseams.h"

#include <QEvent>
#include <QPainter>

namespace {

// Paints a sunken horizontal line frame as the style does at a screen scale
// of 1, a row of the palette's dark colour over a row of its light colour,
// as two filled rows: at a scale of 1.5 the style's two one-pixel lines
// overlap on the device's pixels wherever the frame stands at an odd row,
// and the light one, drawn second, covered the dark one wholly.
class SunkenLine : public QObject {
 public:
  explicit SunkenLine(QObject *parent) : QObject(parent) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Paint) return false;
    auto *frame = static_cast<QFrame *>(watched);
    QPainter painter(frame);
    const QRect r = frame->rect();
    const int y = r.top() + r.height() / 2 - 1;
    painter.fillRect(QRect(r.left(), y, r.width(), 1), frame->palette().color(QPalette::Dark));
    painter.fillRect(QRect(r.left(), y + 1, r.width() - 1, 1), frame->palette().color(QPalette::Light));
    return true;
  }
};

}  // namespace

const char *const OptionUI::executableFilter = "All files (*)";

OptionUI::OptionUI(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl) {
  if (name) setObjectName(QString::fromLatin1(name));
  setModal(modal);
  setupUi(this);
  // The two style buttons sit at the top of their borderless group.
  vboxLayout2->setAlignment(Qt::AlignTop);
  auto *sunken = new SunkenLine(this);
  for (QFrame *line : {line5, line5_2, line5_3}) line->installEventFilter(sunken);
}

OptionUI::~OptionUI() = default;

void OptionUI::languageChange() { retranslateUi(this); }

void OptionUI::slotOptionsChanged() { buttonApply->setEnabled(true); }

void OptionUI::slotExecutable() {
  const QString path =
      dialogseams::openFile(this, QStringLiteral("open executable"), tr("Open Executable"),
                            lineEdit2_1->text(), QString::fromLatin1(executableFilter));
  // A cancelled dialog answers with nothing and leaves the path as it was.
  if (!path.isEmpty()) lineEdit2_1->setText(path);
}

void OptionUI::changeEvent(QEvent *e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::LanguageChange) languageChange();
}
