// The progress dialog of long work, the evaluation watch behind it, and the
// gate that holds back input to the window while the dialog's events go
// through.
#include "app/long_work.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "engine/evaluator.h"

namespace {

LongWork *outermost = nullptr;

// A key meant for the busy window before its dialog showed, to be typed
// again after the work.
struct TypedKey {
    QPointer<QWidget> window, receiver;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat;
    ushort count;
};

std::deque<TypedKey> typedKeys;
bool typing = false;
// The busy windows the user asked to close before the dialog showed.
std::vector<QPointer<QWidget>> closes;
// What waits for the end of the work.
std::vector<std::function<void()>> afterWorkCalls;

// Types the kept keys, oldest first, into the widget each was meant for, or
// the window's focus widget now when that one is gone or hidden. A key
// press goes as Qt plays a recorded one back, after its shortcut override,
// so that a shortcut or the window's Return still answers it. Work that a
// key starts ends before the next key is typed; keys typed meanwhile wait
// behind those still kept. Not while a modal box asks something.
void typeKeptKeys()
{
    if (typing || LongWork::running())
        return;
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(100, qApp, typeKeptKeys);
        return;
    }
    typing = true;
    while (!typedKeys.empty() && !LongWork::running() && !QApplication::activeModalWidget()) {
        const TypedKey kept = typedKeys.front();
        typedKeys.pop_front();
        QWidget *window = kept.window;
        if (!window)
            continue;
        QWidget *receiver = kept.receiver;
        if (!receiver || !receiver->isVisible() || !receiver->isEnabled() || receiver->window() != window)
            receiver = window->focusWidget() ? window->focusWidget() : window;
        QKeyEvent key(kept.type, kept.key, kept.modifiers, kept.text, kept.autoRepeat, kept.count);
        QCoreApplication::sendEvent(receiver, &key);
    }
    typing = false;
    if (!typedKeys.empty() && !LongWork::running())
        QTimer::singleShot(100, qApp, typeKeptKeys);
}

// Holds back the input meant for the busy window, whatever road it takes:
// the dialog is not modal (unless a modal box runs the work), so this is
// what blocks the window. Before the dialog shows, the window's keys are
// kept for the end of the work; once it shows, they go to the dialog. A
// close of the window waits for the end of the work.
class InputGate : public QObject {
public:
    explicit InputGate(QWidget *window, QWidget *dialog = nullptr) : window_(window), dialog_(dialog) {}

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            if (!meantForWindow(watched))
                return false;
            key(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(e));
            return true;
        case QEvent::Close:
            // The busy window's close, from the window manager or from the
            // program, waits for the end of the work.
            if (watched != window_)
                return false;
            e->ignore();
            closes.push_back(window_);
            return true;
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return meantForWindow(watched);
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
    // Before the dialog, input to every window is held back (a modal box
    // the work runs under too); once it shows, it blocks the busy window
    // alone.
    bool meantForWindow(QObject *watched) const
    {
        return watched->isWidgetType() && (!dialog_ || static_cast<QWidget *>(watched)->window() == window_);
    }

    void key(QWidget *receiver, QKeyEvent *e)
    {
        // Accepted, the shortcut override keeps the window's shortcuts from
        // taking the key, and stands for its key press, which follows it
        // (unless the window system drops it for the dialog's modality). A
        // press that came without one, by another road, counts as well.
        const auto same = [e](const QKeyEvent &o) {
            return o.key() == e->key() && o.modifiers() == e->modifiers() && o.text() == e->text();
        };
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            overridden_.emplace(QEvent::ShortcutOverride, e->key(), e->modifiers(), e->text());
        } else if (e->type() == QEvent::KeyPress && overridden_) {
            const bool itsPress = same(*overridden_);
            overridden_.reset();
            if (itsPress)
                return;
        }
        const QEvent::Type type = e->type() == QEvent::KeyRelease ? QEvent::KeyRelease : QEvent::KeyPress;
        if (!dialog_) {
            typedKeys.push_back({receiver->window(), receiver, type, e->key(), e->modifiers(), e->text(), e->isAutoRepeat(),
                                 ushort(e->count())});
            return;
        }
        if (!dialog_->isVisible())
            return;
        QWidget *target = dialog_->focusWidget() ? dialog_->focusWidget() : dialog_.data();
        QKeyEvent copy(type, e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
        QCoreApplication::sendEvent(target, &copy);
    }

    QWidget *window_;
    QPointer<QWidget> dialog_;
    std::optional<QKeyEvent> overridden_;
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
    // The keys kept go in after the command that ran this work has ended,
    // and then the closes asked for.
    if (!typedKeys.empty())
        QMetaObject::invokeMethod(qApp, typeKeptKeys, Qt::QueuedConnection);
    for (const QPointer<QWidget> &window : std::exchange(closes, {}))
        QMetaObject::invokeMethod(
            qApp, [window] { if (window) window->close(); }, Qt::QueuedConnection);
    for (std::function<void()> &call : std::exchange(afterWorkCalls, {}))
        QMetaObject::invokeMethod(qApp, std::move(call), Qt::QueuedConnection);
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

void LongWork::afterWork(std::function<void()> f)
{
    if (running())
        afterWorkCalls.push_back(std::move(f));
    else
        QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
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
        // Before the dialog the window still paints and its timers run.
        // The user's input goes through to the gate, which keeps its keys
        // for the end of the work: let through only then, they would be
        // read in the keyboard's state of then (X11 tracks Shift apart
        // from the keys), and 7*6 typed now would come in as 786.
        InputGate gate(window_);
        qApp->installEventFilter(&gate);
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&gate);
        return false;
    }
    QCoreApplication::processEvents();
    cancelled_ = !dialog_ || dialog_->wasCanceled();
    return cancelled_;
}

void LongWork::showDialog()
{
    // Input typed since the last turn is taken in first, its keys kept:
    // once the dialog shows, the window's keys go to it. (Timers wait for
    // the next turn, with the dialog.)
    {
        InputGate gate(window_);
        qApp->installEventFilter(&gate);
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        qApp->removeEventFilter(&gate);
    }
    auto *dialog = new QProgressDialog(label_, QString(), 0, 0, window_);
    // Cancel is no default button: Return or Enter pressed once more after
    // the one that started a calculation would otherwise stop it. Escape,
    // Space on the button and a click still cancel.
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    dialog->setCancelButton(cancel);
    // Escape cancels through the dialog's shortcut while it is the active
    // window; before that, the key the window passes on to it rejects it.
    QObject::connect(dialog, &QDialog::rejected, dialog, &QProgressDialog::cancel);
    dialog->setWindowTitle(window_->windowTitle());
    // The gate holds back the busy window's input; modal, the dialog would
    // also make the window system drop a close of the window unseen, where
    // it is to come after the work. Work that runs under a modal box (a
    // dialog's Apply) keeps its dialog modal, or that box would block it.
    dialog->setWindowModality(QApplication::activeModalWidget() ? Qt::WindowModal : Qt::NonModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    dialog_ = dialog;
    inputGate_ = new InputGate(window_, dialog);
    qApp->installEventFilter(inputGate_);
    // The wait cursor of a drawing would stand over the Cancel button too.
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    shown_ = true;
    dialog->show();
}
