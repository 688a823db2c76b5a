// Long work with a way out, on the GUI thread: plotting, importing, opening a
// document and evaluating. Work that runs longer than showDelay() gets a
// progress dialog whose Cancel stops it; quicker work shows nothing.
//
// The work polls: the engine's evaluation watch (engine/evaluator.h) every
// few thousand node evaluations, and loops outside evaluation through
// poll(). A poll reads a monotonic clock and lets events through now and
// then: before the dialog shows, all but the user's input, so that the
// window still paints; once it shows, the dialog's input too. No input
// reaches the busy window meanwhile, so that no second command starts in
// the middle of this one; timers still fire, and what they would start must
// ask running() first.
//
// Keys typed into the window before the dialog shows are kept, and reach
// the window after the work, in the order typed, cancelled or not, as if
// typed then (Return runs the calculation typed before it). While the
// dialog shows, it has the keys, those meant for the window too: Escape
// cancels. Mouse input to the window is dropped. A close of the window,
// asked for by the window manager or the program, comes after the work.
//
// Work nests: an Open draws its graph, an import evaluates. Only the
// outermost object watches and shows the dialog; the inner ones answer for
// it, so that each level can put back what it changed when the work was
// cancelled.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>

class QProgressDialog;
class QWidget;

class LongWork {
public:
    LongWork(QWidget *window, const QString &label);
    ~LongWork();
    LongWork(const LongWork &) = delete;
    LongWork &operator=(const LongWork &) = delete;

    // True once Cancel was pressed, in this work or the one around it.
    bool cancelled() const;

    // Whether any work is running.
    static bool running();
    // The outermost running work's poll: true when it is cancelled. Without
    // running work, false.
    static bool poll();
    // Calls f from the event loop once the running work has ended, after
    // the command that ran it: what the work could not do inside itself (a
    // redraw a resize asked for). Without running work, at the next turn.
    static void afterWork(std::function<void()> f);

    // How long work runs before its dialog shows, in milliseconds (500);
    // tests set 0 for a dialog at the first poll.
    static int showDelay;
    // How often events go through, in milliseconds (50): enough for Cancel
    // and the busy bar, and little next to the work itself. Tests set 0 for
    // events at every poll.
    static int eventsInterval;

private:
    bool pollOwn();
    void showDialog();

    LongWork *outer_;
    QWidget *window_;
    QString label_;
    QElapsedTimer clock_;
    qint64 lastEvents_ = 0;
    QPointer<QProgressDialog> dialog_;
    class QObject *inputGate_ = nullptr;
    bool shown_ = false;  // the dialog, and the arrow cursor over the window
    bool cancelled_ = false;
};
