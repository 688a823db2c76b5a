// The progress dialog of long work, the evaluation watch behind it, and the
// gate that holds back input to the window while the dialog's events go
// through.
#include "app/long_work.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

#include "engine/evaluator.h"

namespace {

LongWork *outermost = nullptr;

// Holds back the input meant for the busy window. The window-modal dialog
// already blocks what the window system delivers; this also stops events
// that reach the window's widgets by other roads.
class InputGate : public QObject {
public:
    explicit InputGate(QWidget *window) : window_(window) {}

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window_;
        case QEvent::Paint:
        case QEvent::UpdateRequest:
            // A surface samples when it paints: not in the middle of work
            // that may be sampling it already.
            return watched->inherits("QGLWidget");
        default:
            return false;
        }
    }

private:
    QWidget *window_;
};

}  // namespace

int LongWork::showDelay = 500;
int LongWork::eventsInterval = 50;

LongWork::LongWork(QWidget *window, const QString &label)
    : outer_(outermost), window_(window ? window->window() : nullptr), label_(label)
{
    if (outer_)
        return;
    outermost = this;
    clock_.start();
    setEvaluationWatch([this] { return pollOwn(); });
}

LongWork::~LongWork()
{
    if (outer_)
        return;
    setEvaluationWatch(nullptr);
    outermost = nullptr;
    delete inputGate_;
    if (shown_)
        QApplication::restoreOverrideCursor();
    delete dialog_.data();
}

bool LongWork::cancelled() const
{
    return outer_ ? outer_->cancelled() : cancelled_;
}

bool LongWork::running()
{
    return outermost != nullptr;
}

bool LongWork::poll()
{
    if (!outermost || !outermost->pollOwn())
        return false;
    // Evaluations from here on fail at once, as after the watch's own turn.
    checkEvaluationWatch();
    return true;
}

bool LongWork::pollOwn()
{
    if (cancelled_)
        return true;
    const qint64 now = clock_.elapsed();
    if (!shown_ && now >= showDelay && window_) {
        showDialog();
    } else if (now - lastEvents_ < eventsInterval) {
        return false;
    }
    lastEvents_ = now;
    if (!shown_) {
        if (!window_)
            return false;
        // Before the dialog the window still paints and its timers run;
        // input waits for the end of the work, and none reaches the
        // window by another road while these events go through.
        InputGate gate(window_);
        qApp->installEventFilter(&gate);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        qApp->removeEventFilter(&gate);
        return false;
    }
    QCoreApplication::processEvents();
    cancelled_ = !dialog_ || dialog_->wasCanceled();
    return cancelled_;
}

void LongWork::showDialog()
{
    auto *dialog = new QProgressDialog(label_, QString(), 0, 0, window_);
    // Cancel is no default button: Return or Enter pressed once more after
    // the one that started a calculation would otherwise stop it. Escape,
    // Space on the button and a click still cancel.
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    dialog->setCancelButton(cancel);
    dialog->setWindowTitle(window_->windowTitle());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog_ = dialog;
    inputGate_ = new InputGate(window_);
    qApp->installEventFilter(inputGate_);
    // The wait cursor of a drawing would stand over the Cancel button too.
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    shown_ = true;
    dialog->show();
}
