// Random sessions through the main window, as its users walk it: typed
// calculations and Y=, V=, W=, Z= lines, the Range and Graphic dialogs, zoom,
// trace, window resizes, imports of small and large files, Print, Send To,
// Save and Open, Cancel at some moment of long work, tab changes. A session
// is drawn from a seed, so that it runs again step for step.
//
// Each session runs in a child process, so that a crash or a hang is caught
// and reported, not the end of the suite. After every step the child checks
// what a user would see: the picture shows the chart's or curve's points
// that lie in view (unless a box or Cancel said why not), a step that
// assigned V or W shows its chart, Qt warned of nothing, and V and W hold
// what was last assigned to them. The parent watches each step for a hang:
// a step that keeps the processor busy past a bound scaled to the build
// (sanitizers, no optimisation), or whose process takes no processor time
// at all for a minute, is hung; a step that is merely slow, on a slow or
// busy machine, is not (see runSequence). A failing session is
// shrunk: steps are left out while it still fails the same way, and the
// seed and the shortest sequence found are printed, with a code that
// SESSION_WALK_REPLAY runs again.
//
// By hand, any seeds for as long as wanted:
//   SESSION_WALK_SEED=1000 SESSION_WALK_COUNT=500 SESSION_WALK_STEPS=40
//     app_session_walk_test --gtest_filter='*ChosenSeeds*'
// (the count and the length may be left out: 1 seed, 30 steps).
#include "tests/app/graph_fixture.h"
#include "tests/sanitizers.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/launch.h"
#include "app/long_work.h"
#include "app/print_dialog.h"
#include "forms/graphicui.h"
#include "forms/rangeui.h"
#include "forms/setupui.h"
#include "tests/app/file_dialogs.h"
#include "widgets/spinboxui.h"
#include "widgets/worksheetui.h"

namespace {

// ---------------------------------------------------------------- steps

enum class Kind {
    calculate,
    plotY,
    assignV,
    assignW,
    plotZ,
    rangeOk,
    rangeTyped,
    zoom,
    trace,
    traceMove,
    resize,
    graphic,
    importV,
    importW,
    print,
    exportPicture,
    save,
    open,
    newDocument,
    cancelLongWork,
    tab,
    pause,
};

// A step is its kind and a number from which all its details follow, so
// that a step left out of a sequence leaves the others as they were.
struct Step {
    Kind kind;
    std::uint32_t detail;
};

// How often each kind is drawn.
const std::pair<Kind, int> weights[] = {
    {Kind::calculate, 8}, {Kind::plotY, 6},     {Kind::assignV, 5},     {Kind::assignW, 4},
    {Kind::plotZ, 2},     {Kind::rangeOk, 3},   {Kind::rangeTyped, 3},  {Kind::zoom, 5},
    {Kind::trace, 4},     {Kind::traceMove, 4}, {Kind::resize, 8},      {Kind::graphic, 3},
    {Kind::importV, 6},   {Kind::importW, 4},   {Kind::print, 2},       {Kind::exportPicture, 2},
    {Kind::save, 3},      {Kind::open, 3},      {Kind::newDocument, 1}, {Kind::cancelLongWork, 4},
    {Kind::tab, 5},       {Kind::pause, 1},
};

std::vector<Step> session(std::uint64_t seed, int length)
{
    std::mt19937_64 random(seed);
    int total = 0;
    for (const auto &w : weights)
        total += w.second;
    std::vector<Step> steps;
    for (int i = 0; i < length; ++i) {
        int pick = static_cast<int>(random() % static_cast<std::uint64_t>(total));
        Kind kind = weights[0].first;
        for (const auto &w : weights) {
            if (pick < w.second) {
                kind = w.first;
                break;
            }
            pick -= w.second;
        }
        steps.push_back({kind, static_cast<std::uint32_t>(random())});
    }
    return steps;
}

// The details of a step, drawn from its number.
struct Details {
    explicit Details(std::uint32_t detail) : random(detail) {}
    int below(int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); }
    template <class T, std::size_t N>
    const T &pick(const T (&table)[N])
    {
        return table[below(static_cast<int>(N))];
    }
    std::mt19937 random;
};

const char *const calculations[] = {"7*6", "2^100", "sum(V)", "mean(V)", "size(W)", "1/0", "sqrt(2)",
                                    "sort(V)", "max(V)-min(V)", "X+1"};

// The curves typed, with their values where the picture is checked.
struct Curve {
    const char *text;
    double (*at)(double);
};
const Curve curves[] = {
    {"Y=X/2", [](double x) { return x / 2; }},
    // In degrees, the angle unit the window starts in.
    {"Y=sin(X*3)*50", [](double x) { return std::sin(x * 3 * M_PI / 180) * 50; }},
    {"Y=X^2/50", [](double x) { return x * x / 50; }},
    {"Y=20-X", [](double x) { return 20 - x; }},
    {"Y=X", [](double x) { return x; }},
    {"Y=sum([X {20}])", [](double x) { return 20 * x; }},
};
const char *const surfaces[] = {"Z=X*Y/100", "Z=sin(X/20)*Y", "Z=[X,Y,0]"};

struct Size {
    int width, height;
};
const Size sizes[] = {{800, 600}, {1024, 768}, {640, 480}, {1280, 960}, {700, 900}, {900, 500}};

// A number of a few digits, as a user or a data file writes it.
QString number(Details &d)
{
    switch (d.below(5)) {
    case 4:
        // A random number as a generator writes it, with 17 digits.
        return QString::number(d.random() / 4294967296.0 * 1000 - 500, 'g', 17);
    case 0:
        return QString::number(d.below(2001) - 1000);
    case 1:
        return QString::number((d.below(200001) - 100000) / 1000.0, 'f', 3);
    case 2:
        return QString::number(d.below(90000) + 10000) + QStringLiteral("e-3");
    default:
        return QString::number(d.below(1000) / 7.0, 'g', 9);
    }
}

// The values of an import or a typed list; consecutive values differ, so
// that the definition the program keeps is the values as written.
QStringList values(Details &d, int count)
{
    QStringList list;
    list.reserve(count);
    while (list.size() < count) {
        // Large files hold random numbers as a generator writes them.
        QString v = count >= 100000 ? QString::number(d.random() / 4294967296.0, 'g', 17) : number(d);
        if (list.isEmpty() || list.back() != v)
            list << v;
    }
    return list;
}

struct Import {
    bool large;
    int count;
};
Import importSize(Details &d)
{
    const bool large = d.below(2) == 0;
    return {large, large ? 100000 : 1 + d.below(60)};
}

enum LongWorkKind { longImportV, longImportW, longCurve, longOpen, longKinds };

std::string describe(const Step &step)
{
    Details d(step.detail);
    std::ostringstream out;
    switch (step.kind) {
    case Kind::calculate:
        out << "type " << d.pick(calculations);
        break;
    case Kind::plotY:
        out << "type " << d.pick(curves).text;
        break;
    case Kind::assignV: {
        const int count = 1 + d.below(30);
        out << "type V=[" << count << " values]";
        break;
    }
    case Kind::assignW: {
        const int count = 1 + d.below(20);
        out << "type W=[" << count << " pairs]";
        break;
    }
    case Kind::plotZ:
        out << "type " << d.pick(surfaces);
        break;
    case Kind::rangeOk:
        out << "Settings > Range..., OK unchanged";
        break;
    case Kind::rangeTyped:
        out << "Settings > Range..., typed " << (d.below(2) == 0 ? "x" : "y") << " range, OK";
        break;
    case Kind::zoom: {
        const char *const zooms[] = {"Zoom In", "Zoom Out", "Zoom 25%", "Zoom 100%", "Zoom 400%"};
        out << "Tools > " << d.pick(zooms);
        break;
    }
    case Kind::trace:
        out << "Tools > Trace Mode";
        break;
    case Kind::traceMove: {
        const char *const keys[] = {"Left", "Right", "Up", "Down"};
        const char *key = d.pick(keys);
        out << "press " << key << " x" << 1 + d.below(20);
        break;
    }
    case Kind::resize: {
        const Size &s = d.pick(sizes);
        out << "resize the window to " << s.width << "x" << s.height;
        break;
    }
    case Kind::graphic: {
        const char *const ways[] = {"OK unchanged", "X grid toggled, OK", "Cancel"};
        out << "Settings > Graphic..., " << d.pick(ways);
        break;
    }
    case Kind::importV:
    case Kind::importW: {
        const Import size = importSize(d);
        out << "File > Import > " << (step.kind == Kind::importV ? "Vector... of " : "Matrix... of ") << size.count
            << (step.kind == Kind::importV ? " values" : " pairs")
            << (size.large ? ", its progress dialog shown" : "");
        break;
    }
    case Kind::print:
        out << "File > Print to PDF";
        break;
    case Kind::exportPicture:
        out << "File > Send To > picture, OK";
        break;
    case Kind::save:
        out << "File > Save As... session.wdq";
        break;
    case Kind::open:
        out << "File > Open... session.wdq";
        break;
    case Kind::newDocument:
        out << "File > New";
        break;
    case Kind::cancelLongWork: {
        const char *const works[] = {"File > Import > Vector... of 100000 values",
                                     "File > Import > Matrix... of 100000 pairs", "type Y=sum([X {20}])",
                                     "File > Open... session.wdq"};
        const int work = d.below(longKinds);
        const int moment = d.below(40);
        out << works[work] << ", Cancel after " << moment << " turns of events of its dialog";
        break;
    }
    case Kind::tab: {
        const char *const tabs[] = {"Graphic", "Variables", "Worksheet", "Vectors", "Matrices", "Spreadsheet"};
        out << "click the " << d.pick(tabs) << " tab";
        break;
    }
    case Kind::pause:
        out << "wait 2.5 s";
        break;
    }
    return out.str();
}

// ---------------------------------------------------------------- the child

// What the seams of the print dialog and the picture program do here.
QString pdfPath;
bool answerPrintDialog(QPrinter *printer)
{
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfPath);
    return true;
}
bool startNothing(const ProgramRequest &request)
{
    for (const QString &file : request.arguments)
        QFile::remove(file);
    return true;
}

// What Qt warned of during a step: a sign of something wrong that a user
// does not see yet (an animation started on a widget being deleted). The
// offscreen platform's notes of what it cannot do are no warning of the
// program's.
QStringList qtWarnings;
QtMessageHandler previousHandler = nullptr;
void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !message.startsWith(QLatin1String("This plugin does not support")))
        qtWarnings << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

// OK, as a user does it: where the dialog keeps a value from OK and shows the
// one it will use instead (with a word in a box), OK once more takes that;
// a range the dialog still refuses is given up with Cancel.
void confirmRange(RangeUI *r)
{
    r->buttonOk->click();
    if (r->isVisible())
        r->buttonOk->click();
    if (r->isVisible())
        r->buttonCancel->click();
}

// One session's window, with the files it imports and saves, the boxes it
// shows and what V and W must hold.
class Walker {
public:
    // The settings and the files go into folders of `folder`, which the
    // parent made and removes, however the session ends.
    explicit Walker(const QString &folder) : files(folder + QStringLiteral("/files"))
    {
        const QString settingsDir = folder + QStringLiteral("/settings");
        QDir().mkpath(settingsDir);
        QDir().mkpath(files.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
        resetVariables();
        documentSaved = true;
        plotVariable = 0;
        pdfPath = files.filePath(QStringLiteral("graph.pdf"));
        setBoxAnswerer([this](const BoxRequest &request) {
            // The question about unsaved changes, answered No (leave them),
            // says nothing about the picture; the other boxes may say why
            // nothing is drawn.
            if (request.buttons & QMessageBox::No)
                return QMessageBox::No;
            boxes.push_back(request.title + QStringLiteral(": ") + request.text.trimmed());
            return QMessageBox::Ok;
        });
        setPrintDialogAnswerer(answerPrintDialog);
        setProgramStarter(startNothing);
        window = std::make_unique<MainUI>(nullptr, "Tallyon");
        window->resize(1024, 768);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            std::fprintf(stderr, "the window was not exposed\n");
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        v = valueTexts['v'];
        w = valueTexts['w'];
        curveDrawn = valueTexts['y'];
        previousHandler = qInstallMessageHandler(recordWarning);
    }

    // Runs a step; the text is empty when all is well after it.
    std::string run(const Step &step)
    {
        boxes.clear();
        problem.clear();
        // The window is active again once a dialog has closed, as the
        // window system makes it (the offscreen platform does not).
        QApplication::setActiveWindow(window.get());
        const std::u16string vBefore = v, wBefore = w;
        cancelled = false;
        opened = false;
        plotted = false;
        qtWarnings.clear();
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        Details d(step.detail);
        switch (step.kind) {
        case Kind::calculate:
            type(d.pick(calculations));
            break;
        case Kind::plotY:
            // Typed on the Graphic tab or another, Y= draws its curve.
            plotted = type(d.pick(curves).text);
            break;
        case Kind::assignV: {
            const QString list = QLatin1Char('[') + values(d, 1 + d.below(30)).join(QLatin1Char(',')) +
                                 QLatin1Char(']');
            if (type(QStringLiteral("V=") + list))
                v = list.toStdU16String();
            break;
        }
        case Kind::assignW: {
            QStringList pairs;
            const QStringList numbers = values(d, 2 * (1 + d.below(20)));
            for (int i = 0; i + 1 < numbers.size(); i += 2)
                pairs << QLatin1Char('[') + numbers[i] + QLatin1Char(',') + numbers[i + 1] + QLatin1Char(']');
            const QString list = QLatin1Char('[') + pairs.join(QLatin1Char(',')) + QLatin1Char(']');
            if (type(QStringLiteral("W=") + list))
                w = list.toStdU16String();
            break;
        }
        case Kind::plotZ:
            type(d.pick(surfaces));
            break;
        case Kind::rangeOk:
            answer<RangeUI>([](RangeUI *r) { confirmRange(r); });
            window->settingsRangeAction->trigger();
            break;
        case Kind::rangeTyped: {
            const int axis = d.below(2);
            const QString low = QString::number(-1 - d.below(500));
            const QString high = QString::number(1 + d.below(500));
            answer<RangeUI>([axis, low, high](RangeUI *r) {
                SpinBoxUI *const minima[] = {r->spinBoxUI1, r->spinBoxUI2};
                SpinBoxUI *const maxima[] = {r->spinBoxUI4, r->spinBoxUI5};
                for (const auto &typed : {std::make_pair(minima[axis], low), std::make_pair(maxima[axis], high)}) {
                    QLineEdit *editor = typed.first->editor();
                    editor->setFocus();
                    editor->selectAll();
                    QTest::keyClicks(editor, typed.second);
                    QTest::keyClick(editor, Qt::Key_Tab);
                }
                confirmRange(r);
            });
            window->settingsRangeAction->trigger();
            break;
        }
        case Kind::zoom: {
            QAction *const zooms[] = {window->toolsZoom_InAction, window->toolsZoom_OutAction,
                                      window->toolsZoom25Action, window->toolsZoom100Action,
                                      window->toolsZoom400Action};
            d.pick(zooms)->trigger();
            break;
        }
        case Kind::trace:
            window->toolsTrace_ModeAction->trigger();
            break;
        case Kind::traceMove: {
            const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
            const Qt::Key key = d.pick(keys);
            for (int n = 1 + d.below(20); n > 0; --n) {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : window.get(), key);
            }
            break;
        }
        case Kind::resize: {
            const Size &s = d.pick(sizes);
            window->resize(s.width, s.height);
            break;
        }
        case Kind::graphic: {
            const int way = d.below(3);
            answer<GraphicUI>([way](GraphicUI *g) {
                if (way == 1)
                    g->checkBox2_3->click();
                (way == 2 ? g->buttonCancel : g->buttonOk)->click();
            });
            window->settingsGraphicAction->trigger();
            break;
        }
        case Kind::importV:
        case Kind::importW: {
            const bool paired = step.kind == Kind::importW;
            const Import size = importSize(d);
            // A large file shows the progress dialog, as on a machine that
            // takes more than half a second for it.
            if (size.large)
                LongWork::showDelay = 0;
            importFile(paired, values(d, paired ? 2 * size.count : size.count));
            LongWork::showDelay = 500;
            break;
        }
        case Kind::print:
            QFile::remove(pdfPath);
            window->filePrintAction->trigger();
            if (window->graphUI1_1->mode != 0 || window->graphUI1_1->stat != 0) {
                QFile pdf(pdfPath);
                if (!pdf.open(QIODevice::ReadOnly) || !pdf.read(4).startsWith("%PDF"))
                    problem += "no PDF was printed; ";
            }
            break;
        case Kind::exportPicture:
            answer<SetupUI>([](SetupUI *s) { s->buttonOk->click(); });
            window->fileSend_ToMicrosoft_PaintAction->trigger();
            break;
        case Kind::save:
            FileDialogAnswers::path() = files.filePath(QStringLiteral("session.wdq"));
            window->fileSave_AsAction->trigger();
            if (documentSaved)
                saved = {v, w};
            else if (boxes.empty())
                problem += "Save As neither saved nor said why; ";
            break;
        case Kind::open:
            open();
            break;
        case Kind::newDocument:
            window->fileNewAction->trigger();
            v = u"0";
            w = u"0";
            break;
        case Kind::cancelLongWork:
            cancelLongWork(d);
            break;
        case Kind::tab:
            QTest::mouseClick(window->tabBar, Qt::LeftButton, Qt::NoModifier,
                              window->tabBar->tabRect(d.below(6)).center());
            break;
        case Kind::pause:
            QTest::qWait(2500);
            break;
        }
        QApplication::processEvents();
        if (plotted)
            curveDrawn = valueTexts['y'];
        check();
        if (!qtWarnings.isEmpty())
            problem += "Qt warned: " + qtWarnings.front().toStdString() + "; ";
        // A step that assigned V or W shows its chart (Open draws one of
        // them, New none; Cancel says why nothing new shows).
        if (boxes.empty() && !cancelled && !opened && step.kind != Kind::newDocument) {
            const GraphUI &g = *window->graphUI1_1;
            if (v != vBefore && (g.stat != 1 || g.statValues(0).size() != elements(v)))
                problem += "the bar chart does not show V as assigned (chart " + std::to_string(g.stat) + " of " +
                           std::to_string(g.statValues(0).size()) + " values, V has " +
                           std::to_string(elements(v)) + "); ";
            else if (w != wBefore && (g.stat != 2 || g.statValues(0).size() != elements(w)))
                problem += "the scatter plot does not show W as assigned (chart " + std::to_string(g.stat) +
                           " of " + std::to_string(g.statValues(0).size()) + " points, W has " +
                           std::to_string(elements(w)) + "); ";
        }
        if (!pictures.isEmpty() && window->graphUI1_1->backBuffer)
            window->graphUI1_1->backBuffer->save(
                QStringLiteral("%1/step%2.png").arg(pictures).arg(++stepNumber, 3, 10, QLatin1Char('0')));
        if (verbose) {
            rusage after{};
            ::getrusage(RUSAGE_SELF, &after);
            auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
            std::fprintf(stderr, "  %s: graph %d, chart %d, %s (%.2f s of processor time)\n", describe(step).c_str(),
                         window->graphUI1_1->mode, window->graphUI1_1->stat, seen.c_str(),
                         seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
                             seconds(before.ru_stime));
        }
        return problem;
    }

    // SESSION_WALK_VERBOSE set: each step and what its check saw go to the
    // error output.
    const bool verbose = qEnvironmentVariableIsSet("SESSION_WALK_VERBOSE");
    // SESSION_WALK_PICTURES set to a folder: the picture after each step
    // goes there.
    const QString pictures = qEnvironmentVariable("SESSION_WALK_PICTURES");
    int stepNumber = 0;

private:
    // Types a line on the current tab (after leaving trace mode, as a user
    // must to type) and presses Return; true when it was taken without an
    // error shown.
    bool type(const QString &text)
    {
        if (window->toolsTrace_ModeAction->isChecked())
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                            Qt::Key_Escape);
        const int tab = window->currentTab();
        QLineEdit *line = tab >= 0 && tab < static_cast<int>(window->histories.size())
                              ? window->histories[static_cast<std::size_t>(tab)].line
                              : nullptr;
        if (!line || !line->isVisible() || !line->isEnabled()) {
            window->tabBar->setCurrentIndex(MainUI::graphicTab);
            line = window->histories[MainUI::graphicTab].line;
        }
        line->setFocus();
        if (MainUI::inResultState(line))
            window->resetInput(false, true);
        // Whatever the line holds (a line of the history that Up recalled
        // when the arrows of a trace move reached the line) is typed over.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        // The Worksheet empties its line after Return whatever the result,
        // and shows an error as the paragraph of the result.
        WorksheetUI *const sheet = line == window->histories[MainUI::worksheetTab].line ? window->worksheetUI2_1 : nullptr;
        const int paragraphs = sheet ? sheet->document()->blockCount() : 0;
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        if (sheet) {
            const QTextDocument *document = sheet->document();
            if (document->blockCount() <= paragraphs)
                return false;
            for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous())
                if (block.text().startsWith(QLatin1Char('\t')))
                    return !block.text().startsWith(QLatin1String("\tERROR")) && boxes.empty();
            return false;
        }
        return !line->text().startsWith(QLatin1String("ERROR")) && boxes.empty();
    }

    // The elements of a list as written here: [a, b, ...] or [[a,b], ...].
    static std::size_t elements(const std::u16string &text)
    {
        std::size_t count = 0;
        int depth = 0;
        for (const char16_t c : text) {
            if (c == u'[')
                ++depth;
            else if (c == u']')
                --depth;
            else if (c == u',' && depth == 1)
                ++count;
        }
        return text.size() > 2 && text[0] == u'[' ? count + 1 : 0;
    }

    // Acts on the next modal dialog of type T once its loop runs.
    template <class T>
    void answer(std::function<void(T *)> act)
    {
        auto tries = std::make_shared<int>(300);
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, act, tries, poll] {
            if (T *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                act(dialog);
                *poll = nullptr;
                return;
            }
            if (--*tries > 0)
                QTimer::singleShot(10, *poll);
            else {
                problem += "the dialog did not show; ";
                *poll = nullptr;
            }
        };
        QTimer::singleShot(0, *poll);
    }

    void importFile(bool paired, const QStringList &numbers)
    {
        QByteArray bytes;
        QString definition = QStringLiteral("[");
        for (int i = 0; i < numbers.size(); i += paired ? 2 : 1) {
            if (i > 0)
                definition += QStringLiteral(", ");
            if (paired) {
                bytes += (numbers[i] + QLatin1Char(',') + numbers[i + 1] + QLatin1Char('\n')).toLatin1();
                definition += QLatin1Char('[') + numbers[i] + QLatin1Char(',') + numbers[i + 1] + QLatin1Char(']');
            } else {
                bytes += (numbers[i] + QLatin1Char('\n')).toLatin1();
                definition += numbers[i];
            }
        }
        definition += QLatin1Char(']');
        QFile file(files.filePath(QStringLiteral("data.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            problem += "the data file could not be written; ";
            return;
        }
        file.close();
        pending = definition.toStdU16String();
        pendingLetter = paired ? 'w' : 'v';
        FileDialogAnswers::path() = file.fileName();
        (paired ? window->fileImportPaired_VariablesAction : window->fileImportSingle_VariablesAction)->trigger();
        settle(pendingLetter, pending);
    }

    // After work that may have ended either way (done, cancelled or refused
    // with a box), the letter holds its old definition or the new one.
    void settle(char letter, const std::u16string &assigned)
    {
        std::u16string &expected = letter == 'v' ? v : w;
        if (valueTexts[static_cast<unsigned char>(letter)] == assigned)
            expected = assigned;
    }

    void open()
    {
        if (!saved)
            return;
        FileDialogAnswers::path() = files.filePath(QStringLiteral("session.wdq"));
        opened = true;
        window->fileOpenAction->trigger();
        // Opened (both as saved) or not (both as before).
        if (valueTexts['v'] == saved->first && valueTexts['w'] == saved->second) {
            v = saved->first;
            w = saved->second;
        }
    }

    void cancelLongWork(Details &d)
    {
        const int work = d.below(longKinds);
        const int moment = d.below(40);
        LongWork::showDelay = 0;
        LongWork::eventsInterval = 0;
        int turns = 0;
        QTimer canceller;
        canceller.setInterval(0);
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QProgressDialog *>(top);
                if (!dialog || !dialog->isVisible())
                    continue;
                if (turns++ < moment)
                    return;
                canceller.stop();
                if (QPushButton *cancel = dialog->findChild<QPushButton *>()) {
                    cancelled = true;
                    QTest::mouseClick(cancel, Qt::LeftButton);
                }
                return;
            }
        });
        canceller.start();
        switch (work) {
        case longImportV:
        case longImportW: {
            const bool paired = work == longImportW;
            importFile(paired, values(d, paired ? 200000 : 100000));
            break;
        }
        case longCurve:
            type(QStringLiteral("Y=sum([X {20}])"));
            break;
        case longOpen:
            open();
            break;
        }
        canceller.stop();
        LongWork::showDelay = 500;
        LongWork::eventsInterval = 50;
    }

    // What a user would see after the step.
    void check()
    {
        if (valueTexts['v'] != v)
            problem += "V is not as last assigned (" + std::to_string(valueTexts['v'].size()) + " characters, " +
                       std::to_string(v.size()) + " expected); ";
        if (valueTexts['w'] != w)
            problem += "W is not as last assigned (" + std::to_string(valueTexts['w'].size()) + " characters, " +
                       std::to_string(w.size()) + " expected); ";
        seen = boxes.empty() ? (cancelled ? "cancelled" : "no box") : boxes.front().toStdString();
        if (boxes.empty() && !cancelled && !LongWork::running()) {
            const std::string blank = blankPicture();
            if (!blank.empty())
                problem += "the picture is blank: " + blank + "; ";
        }
    }

    // What of the data lies in view but is not drawn; empty when nothing.
    // A bar, a point or a piece of curve well inside the plot must show its
    // colour where it stands (lighter at its edges, as it is smoothed).
    std::string blankPicture()
    {
        const GraphUI &g = *window->graphUI1_1;
        if (g.mode != 1 || !g.backBuffer || g.backBuffer->isNull())
            return {};
        const QImage image = g.backBuffer->toImage();
        const ViewRange2D &view = g.view2D;
        const QRect plot = QRect(QPoint(g.column(view.min[0]), g.row(view.max[1])),
                                 QPoint(g.column(view.max[0]), g.row(view.min[1])))
                               .normalized()
                               .adjusted(6, 6, -6, -6) &
                           image.rect();
        auto drawn = [&image](const QRect &area, const QColor &colour) {
            const int hue = colour.hsvHue();
            if (hue < 0)
                return true;  // grey: not told from the axes
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (!image.valid(x, y))
                        continue;
                    const QColor pixel(image.pixel(x, y));
                    const int apart = std::abs(pixel.hsvHue() - hue);
                    if (pixel.hsvHue() >= 0 && pixel.hsvSaturation() >= 40 && std::min(apart, 360 - apart) <= 20)
                        return true;
                }
            return false;
        };
        auto around = [](QPoint p, int r) { return QRect(p - QPoint(r, r), p + QPoint(r, r)); };
        const QColor chartColour = curveColor(g.settings.statistic_color).lighter(110);
        int inView = 0, shown = 0;
        std::string what;
        bool consistent = false;  // a curve that the picture may show is shown
        // The black of an outline or of a scale number's figures, off the
        // axes' lines.
        auto ink = [&image, &g](const QRect &area) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (!image.valid(x, y) || std::abs(y - g.xAxisRow) <= 1 || std::abs(x - g.yAxisColumn) <= 1)
                        continue;
                    const QColor pixel(image.pixel(x, y));
                    if (pixel.hsvSaturation() < 40 && pixel.value() < 100)
                        return true;
                }
            return false;
        };
        if (g.stat == 1) {
            // A bar stands from the x axis to its count, a third of the
            // scale to each side of its value (its columns mapped as the
            // drawing maps them), outline included; the bars are drawn in
            // the order of their values, each with a black outline over the
            // bar before. Its filling shows between its outline and the
            // next bar's left edge; a bar too narrow for that is its outline
            // alone, which must show instead.
            what = "bars";
            const std::vector<double> &bars = g.statValues(0);
            const double scale = view.scl[0];
            auto left = [&](double v) { return g.column(v - scale / 3); };
            for (std::size_t i = 0; i < bars.size() && inView < 200;) {
                std::size_t end = i + 1;
                while (end < bars.size() && bars[end] == bars[i])
                    ++end;
                const double v = bars[i];
                const int right = left(v) + g.column(v + 2 * scale / 3) - g.column(v) + 1;
                const int top = g.row(double(end - i));
                const int nextLeft = end < bars.size() ? left(bars[end]) : right;
                i = end;
                const QRect whole = QRect(QPoint(left(v), top), QPoint(right, g.xAxisRow - 2)) & plot;
                if (whole.height() < 6 || whole.width() < 1)
                    continue;
                // (A rectangle of no width would be turned round by &.)
                const QPoint fillingEnd(std::min(right, nextLeft) - 1, g.xAxisRow - 2);
                const QRect filling = fillingEnd.x() > left(v) + 1
                                          ? QRect(QPoint(left(v) + 1, top + 1), fillingEnd) & plot
                                          : QRect();
                const bool narrow = filling.width() < 2 || filling.height() < 2;
                // A narrow bar on the y axis's line is not told from it.
                if (narrow && whole.left() >= g.yAxisColumn - 1 && whole.right() <= g.yAxisColumn + 1)
                    continue;
                ++inView;
                if (!narrow)
                    shown += drawn(filling, chartColour) ? 1 : 0;
                else
                    shown += drawn(whole, chartColour) || ink(whole) ? 1 : 0;
            }
        } else if (g.stat == 2) {
            what = "points";
            const std::vector<double> &xs = g.statValues(0);
            const std::vector<double> &ys = g.statValues(1);
            for (std::size_t i = 0; i < xs.size() && i < ys.size() && inView < 200; ++i) {
                const QPoint p(g.column(xs[i]), g.row(ys[i]));
                if (!plot.contains(p))
                    continue;
                ++inView;
                // The scale numbers are drawn after the points, each
                // outlined in white: a point under one is hidden.
                shown += drawn(around(p, 3), chartColour) || ink(around(p, 3)) ? 1 : 0;
            }
        } else {
            // The curve of Y as it is, or as it was last drawn for certain:
            // a drawing that Cancel stopped keeps the graph as it was, with
            // its curve, and so do the redraws after it until Y is drawn
            // again; a Cancel clicked once the drawing had ended (its dialog
            // still showing) stopped nothing. The picture must show one of
            // them where it lies in view.
            std::vector<std::u16string> candidates{valueTexts['y']};
            if (!plotted && curveDrawn != valueTexts['y'])
                candidates.push_back(curveDrawn);
            const QColor curveColour = curveColor(g.settings.scientific_color).lighter(110);
            for (const std::u16string &y : candidates) {
                // A curve that the walk did not type (none, or one that
                // Open or New left) it cannot judge.
                if (std::none_of(std::begin(curves), std::end(curves), [&](const Curve &c) {
                        return y == QString::fromLatin1(c.text + 2).toStdU16String();
                    }))
                    consistent = true;
                for (const Curve &c : curves) {
                    if (y != QString::fromLatin1(c.text + 2).toStdU16String())
                        continue;
                    int curveInView = 0, curveShown = 0;
                    for (int i = 1; i < 200; ++i) {
                        const double x = view.min[0] + (view.max[0] - view.min[0]) * i / 200.0;
                        const QPoint p(g.column(x), g.row(c.at(x)));
                        if (!plot.contains(p))
                            continue;
                        // The axes' lines and ticks are drawn over the curve
                        // where it crosses them.
                        const bool seen = drawn(around(p, 2), curveColour);
                        if (!seen && (std::abs(p.y() - g.xAxisRow) <= 4 || std::abs(p.x() - g.yAxisColumn) <= 4))
                            continue;
                        ++curveInView;
                        curveShown += seen ? 1 : 0;
                    }
                    if (what.empty() || (!consistent && (curveInView == 0 || curveShown > 0))) {
                        what = std::string("the curve ") + c.text;
                        inView = curveInView;
                        shown = curveShown;
                    }
                    if (curveInView == 0 || curveShown > 0) {
                        consistent = true;
                        if (curveShown > 0)
                            curveDrawn = y;
                    }
                }
            }
        }
        if (what.empty())
            return {};
        seen += ", " + what + ": " + std::to_string(shown) + " of " + std::to_string(inView) + " in view shown";
        if (what == "bars" || what == "points")
            return shown < inView ? std::to_string(inView - shown) + " of " + std::to_string(inView) + " " + what +
                                        " in view are not drawn"
                                  : "";
        return inView > 0 && shown == 0 && !consistent ? what + " is in view" : "";
    }

    QDir files;
    FileDialogAnswers dialogs;
    std::unique_ptr<MainUI> window;
    std::vector<QString> boxes;
    std::string problem;
    std::string seen;  // what the last check saw
    bool cancelled = false;  // the step clicked Cancel
    bool opened = false;     // the step opened a document
    bool plotted = false;    // the step typed a Y= that was taken
    std::u16string curveDrawn;  // Y as last drawn for certain
    // V and W as last assigned, and as last saved.
    std::u16string v, w;
    std::optional<std::pair<std::u16string, std::u16string>> saved;
    std::u16string pending;
    char pendingLetter = 0;
};

void writeLine(int fd, const std::string &line)
{
    const std::string text = line + '\n';
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// ---------------------------------------------------------------- the parent

// How a run of a sequence ended.
struct Outcome {
    bool failed = false;
    std::size_t step = 0;  // the step it failed at
    std::string kind;      // "crash", "hang", "exit", "check"
    std::string what;
};

std::uint64_t environmentNumber(const char *name, std::uint64_t fallback)
{
    const char *text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The watch against a hung step. A step is hung when it makes no progress,
// not when it is slow: the machine may be busy with other work, or the
// build slowed by sanitizers. Its process's processor time tells the two
// apart, where the clock on the wall cannot.
//  - A step that keeps the processor busy (a loop that never ends, with or
//    without turns of the event loop) is hung once it has used ten times
//    the processor time that the longest step takes in this build: a
//    100,000-pair import with its progress dialog took 3.6 s at the most
//    in the Release build, 17 s in the sanitized Debug build (at a load of
//    25 on 8 cores), whatever share of the machine the step got.
//  - A step that waits for what never comes (a deadlock, a dialog that no
//    one answers) takes almost no processor time: it is hung once a minute
//    has passed in which it took less than a tenth of a second of it. A
//    step that has work to do takes that much in a minute even with a
//    small share of a busy machine; a process that is ready to run but not
//    running (its state R, or a thread of it so) counts as working.
// SESSION_WALK_STEP_CPU_SECONDS sets the first bound by hand.
#if defined(__OPTIMIZE__)
constexpr bool optimised = true;
#else
constexpr bool optimised = false;
#endif
constexpr double stepProcessorSeconds = optimised && !addressSanitizer ? 60 : 180;
constexpr int idleSeconds = 60;
constexpr double idleProcessorSeconds = 0.1;

// The processor time of a process, all its threads (those ended too), in
// seconds, and whether one of its threads is ready to run. Negative when
// the process is gone.
double processorSeconds(pid_t pid, bool *runnable)
{
    static const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    // After the name in parentheses: the state, then 10 fields to utime
    // and stime.
    auto fields = [](const QString &path) {
        QFile stat(path);
        if (!stat.open(QIODevice::ReadOnly))
            return QList<QByteArray>();
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2).split(' ');
    };
    const QList<QByteArray> process = fields(QStringLiteral("/proc/%1/stat").arg(pid));
    *runnable = false;
    if (process.size() < 13)
        return -1;
    QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QList<QByteArray> thread = fields(tasks.filePath(task + QStringLiteral("/stat")));
        if (!thread.isEmpty() && thread[0] == "R")
            *runnable = true;
    }
    return (process[11].toDouble() + process[12].toDouble()) / tick;
}

Outcome runSequence(const std::vector<Step> &steps, bool quiet)
{
    // The session's files, made here and removed here however the child
    // ends: a child's own temporary folders were left behind at _exit, and
    // children forked from one parent draw the same names (they inherit its
    // random generator), so that after some 120 sessions in one process no
    // new name was left and the data file could not be written.
    QTemporaryDir folder;
    if (!folder.isValid())
        return {true, 0, "exit", "no temporary folder"};
    int channel[2];
    if (::pipe(channel) != 0)
        return {true, 0, "exit", "no pipe"};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0)
                ::dup2(null, STDERR_FILENO);
        }
        // What the program writes in the temporary folder goes there too.
        qputenv("TMPDIR", QFile::encodeName(folder.path()));
        Walker walker(folder.path());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string problem = walker.run(steps[i]);
            if (!problem.empty()) {
                writeLine(channel[1], "fail " + std::to_string(i) + " " + problem);
                ::_exit(3);
            }
            writeLine(channel[1], "ok " + std::to_string(i));
        }
        writeLine(channel[1], "done");
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(channel[1]);
    const double cpuBound = static_cast<double>(
        environmentNumber("SESSION_WALK_STEP_CPU_SECONDS", static_cast<std::uint64_t>(stepProcessorSeconds)));
    Outcome outcome;
    std::size_t next = 0;  // the step running
    bool done = false;
    std::string buffer;
    bool runnable = false;
    double stepStart = processorSeconds(child, &runnable);
    // The last moment the step was seen working, and its processor time then.
    auto workSeen = std::chrono::steady_clock::now();
    double workCpu = stepStart;
    for (;;) {
        pollfd wait{channel[0], POLLIN, 0};
        const int ready = ::poll(&wait, 1, 1000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            const double cpu = processorSeconds(child, &runnable);
            if (cpu < 0)
                continue;
            const auto now = std::chrono::steady_clock::now();
            if (runnable || cpu - workCpu >= idleProcessorSeconds) {
                workSeen = now;
                workCpu = cpu;
            }
            std::string hang;
            if (cpu - stepStart > cpuBound)
                hang = "the step used " + std::to_string(static_cast<int>(cpu - stepStart)) +
                       " s of processor time without ending (the bound in this build: " +
                       std::to_string(static_cast<int>(cpuBound)) + " s)";
            else if (now - workSeen >= std::chrono::seconds(idleSeconds))
                hang = "the step did not end and its process took no processor time for " +
                       std::to_string(idleSeconds) + " s";
            if (!hang.empty()) {
                ::kill(child, SIGKILL);
                outcome = {true, next, "hang", hang};
                break;
            }
            continue;
        }
        char bytes[4096];
        const ssize_t got = ::read(channel[0], bytes, sizeof bytes);
        if (got <= 0)
            break;
        buffer.append(bytes, static_cast<std::size_t>(got));
        for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;) {
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (line == "done")
                done = true;
            else if (line.compare(0, 3, "ok ") == 0) {
                next = std::stoul(line.substr(3)) + 1;
                stepStart = workCpu = std::max(processorSeconds(child, &runnable), 0.0);
                workSeen = std::chrono::steady_clock::now();
            } else if (line.compare(0, 5, "fail ") == 0) {
                const std::size_t space = line.find(' ', 5);
                outcome = {true, std::stoul(line.substr(5, space - 5)), "check", line.substr(space + 1)};
            }
        }
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (outcome.failed)
        return outcome;
    if (WIFSIGNALED(status))
        return {true, next, "crash",
                "the process ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                    strsignal(WTERMSIG(status)) + ")"};
    if (!done || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {true, next, "exit", "the process ended with status " + std::to_string(WEXITSTATUS(status))};
    return outcome;
}

bool sameFailure(const Outcome &a, const Outcome &b)
{
    return a.failed && b.failed && a.kind == b.kind && (a.kind != "check" || a.what == b.what);
}

// The shortest sequence found that still fails as the first run did: the
// steps after the failing one go, then ever smaller runs of steps are left
// out while the failure stays.
std::vector<Step> shrink(std::vector<Step> steps, Outcome &failure, int seconds)
{
    steps.resize(std::min(steps.size(), failure.step + 1));
    int runs = 0;
    constexpr int maximumRuns = 150;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    auto more = [&] { return runs < maximumRuns && std::chrono::steady_clock::now() < deadline; };
    for (std::size_t chunk = std::max<std::size_t>(steps.size() / 2, 1); chunk >= 1 && more();) {
        bool removed = false;
        for (std::size_t start = 0; start < steps.size() && steps.size() > 1 && more();) {
            std::vector<Step> fewer(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(start));
            fewer.insert(fewer.end(), steps.begin() + static_cast<std::ptrdiff_t>(std::min(start + chunk, steps.size())),
                         steps.end());
            ++runs;
            const Outcome again = runSequence(fewer, true);
            if (sameFailure(again, failure)) {
                fewer.resize(std::min(fewer.size(), again.step + 1));
                steps = fewer;
                failure = again;
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (chunk == 1 && !removed)
            break;
        if (!removed)
            chunk = std::max<std::size_t>(chunk / 2, 1);
    }
    return steps;
}

// A sequence as a code that SESSION_WALK_REPLAY takes back: kind.detail
// of each step, comma-separated.
std::string code(const std::vector<Step> &steps)
{
    std::string text;
    for (const Step &step : steps)
        text += (text.empty() ? "" : ",") + std::to_string(static_cast<int>(step.kind)) + "." +
                std::to_string(step.detail);
    return text;
}

std::vector<Step> decode(const std::string &text)
{
    std::vector<Step> steps;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const std::size_t dot = item.find('.');
        if (dot != std::string::npos)
            steps.push_back({static_cast<Kind>(std::stoi(item.substr(0, dot))),
                             static_cast<std::uint32_t>(std::stoul(item.substr(dot + 1)))});
    }
    return steps;
}

// Runs the session of a seed; the text is empty when it went through, else
// the seed, the failure and the shortest failing sequence.
std::string walk(std::uint64_t seed, int length)
{
    const std::vector<Step> steps = session(seed, length);
    Outcome failure = runSequence(steps, false);
    if (!failure.failed)
        return {};
    std::ostringstream out;
    out << "seed " << seed << " (" << length << " steps): " << failure.kind << " at step " << failure.step + 1
        << " (" << describe(steps[std::min(failure.step, steps.size() - 1)]) << "): " << failure.what << "\n";
    // The shrinking is bounded so that a failing seed of the suite still
    // ends within a minute or two; by hand it may take longer.
    const int seconds = static_cast<int>(environmentNumber("SESSION_WALK_SHRINK_SECONDS", 60));
    const std::vector<Step> shortest = shrink(steps, failure, seconds);
    out << "shortest sequence found that still fails (" << failure.kind << ": " << failure.what << "):\n";
    for (std::size_t i = 0; i < shortest.size(); ++i)
        out << "  " << i + 1 << ". " << describe(shortest[i]) << "\n";
    out << "run it again: SESSION_WALK_SEED=" << seed << " SESSION_WALK_STEPS=" << length
        << " app_session_walk_test --gtest_filter='*ChosenSeeds*'\n"
        << "or the shortest sequence alone: SESSION_WALK_REPLAY=" << code(shortest)
        << " app_session_walk_test --gtest_filter='*Replay*'\n";
    return out.str();
}

constexpr int sessionLength = 30;


class SessionWalk : public ::testing::TestWithParam<std::uint64_t> {};

// The fixed seeds of the suite. Seeds 1, 4 and 18 import 100,000 pairs into
// W or 100,000 values into V with the progress dialog shown and resize the
// window afterwards, where the program ended by SIGSEGV; seeds 5 and 27
// import into V or W in trace mode, where the chart was not drawn; seed 3
// types a y range whose scale the Range dialog raises to 2 % of it with a
// word, and takes it with a second OK.
TEST_P(SessionWalk, FixedSeed)
{
    const std::string failure = walk(GetParam(), sessionLength);
    EXPECT_TRUE(failure.empty()) << failure;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SessionWalk, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 9, 18, 27));

// The two steps that seed 18 shrinks to, and that end the program by
// SIGSEGV on their own: File > Import > Vector... of 100,000 random numbers
// with the bar chart shown, then a resize to 800 x 600. Whether they crash
// depends on the timing of the progress dialog (on today's main 5 runs in
// 8 did); five runs, each in a process of its own, all go through.
TEST(SessionWalkSteps, ImportOfManyValuesThenResize)
{
    const std::vector<Step> steps = {{Kind::importV, 2207786314u}, {Kind::resize, 1758614815u}};
    ASSERT_EQ(describe(steps[0]), "File > Import > Vector... of 100000 values, its progress dialog shown");
    ASSERT_EQ(describe(steps[1]), "resize the window to 800x600");
    for (int run = 1; run <= 5; ++run) {
        const Outcome outcome = runSequence(steps, false);
        ASSERT_FALSE(outcome.failed) << "run " << run << ": " << outcome.kind << " at step " << outcome.step + 1
                                     << " (" << describe(steps[std::min<std::size_t>(outcome.step, 1)])
                                     << "): " << outcome.what;
    }
}

// Sequences that the walk once failed on its own account, where the program
// did as it says: each now goes through.
TEST(SessionWalkSteps, SequencesThatAreNoFault)
{
    const struct {
        const char *what;
        const char *code;
    } cases[] = {
        // Seed 7003: the cancelled drawing kept the graph without the curve,
        // and the step after it looked for the new curve.
        {"a cancelled drawing of Y=, then a tab", "19.4073221979,20.2007094980"},
        // Seeds 7017 and 5010: a point under a scale number.
        {"W= at 25 %", "7.2699645314,3.80435243"},
        {"W= of 13 pairs", "3.2558115222"},
        // Seeds 5007 and 5035: bars too narrow for their filling to show
        // beside their outlines.
        {"an import into V at 25 %", "7.471489843,12.3955185393"},
        {"V= zoomed out twice", "7.4283028847,7.2363244323,2.1856314621"},
        // Seed 9791: a narrow bar on the y axis's line.
        {"V= at 25 %", "7.2272966355,2.2873505001"},
        // Seed 9730: a curve so steep that the one place of it looked at
        // lay where the axes cross, under their ticks.
        {"W=, a cancelled drawing of Y=, then a typed y range", "3.1495351955,19.646098229,6.1284521661"},
        // Up in the Worksheet's line recalled 1/0, V= was typed after it,
        // and the error it gave was taken for the assignment.
        {"Up on the Worksheet, then V=", "20.6,0.1,9.85,2.1"},
    };
    for (const auto &c : cases) {
        const std::vector<Step> steps = decode(c.code);
        const Outcome outcome = runSequence(steps, false);
        EXPECT_FALSE(outcome.failed) << c.what << ": " << outcome.kind << " at step " << outcome.step + 1 << " ("
                                     << (outcome.step < steps.size() ? describe(steps[outcome.step]) : "")
                                     << "): " << outcome.what;
    }
}

// A session leaves no file or folder behind, however its process ends: the
// folders that sessions left, with names that every session forked from one
// process draws alike, ran out after some 120 sessions.
TEST(SessionWalkSteps, SessionLeavesNothingBehind)
{
    const QDir temporary(QDir::tempPath());
    const QStringList before = temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const Outcome outcome = runSequence({{Kind::importV, 1}, {Kind::save, 1}}, false);
    EXPECT_FALSE(outcome.failed) << outcome.kind << ": " << outcome.what;
    EXPECT_EQ(temporary.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// Seeds chosen by hand: SESSION_WALK_SEED (the first), SESSION_WALK_COUNT
// (how many from there) and SESSION_WALK_STEPS (steps per session).
TEST(SessionWalkByHand, ChosenSeeds)
{
    if (!std::getenv("SESSION_WALK_SEED"))
        GTEST_SKIP() << "set SESSION_WALK_SEED (and SESSION_WALK_COUNT, SESSION_WALK_STEPS) to walk chosen seeds";
    const std::uint64_t first = environmentNumber("SESSION_WALK_SEED", 1);
    const std::uint64_t count = environmentNumber("SESSION_WALK_COUNT", 1);
    const int length = static_cast<int>(environmentNumber("SESSION_WALK_STEPS", sessionLength));
    int failed = 0;
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        const std::string failure = walk(seed, length);
        std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), failure.empty() ? "passed" : "FAILED");
        std::fflush(stdout);
        if (!failure.empty()) {
            ++failed;
            ADD_FAILURE() << failure;
        }
    }
    std::printf("%d of %llu seeds failed\n", failed, static_cast<unsigned long long>(count));
}

// A sequence as a failing run printed it (SESSION_WALK_REPLAY), run once,
// not shrunk.
TEST(SessionWalkByHand, Replay)
{
    const char *text = std::getenv("SESSION_WALK_REPLAY");
    if (!text)
        GTEST_SKIP() << "set SESSION_WALK_REPLAY to a sequence that a failing run printed";
    const std::vector<Step> steps = decode(text);
    const Outcome outcome = runSequence(steps, false);
    EXPECT_FALSE(outcome.failed) << outcome.kind << " at step " << outcome.step + 1 << " ("
                                 << (outcome.step < steps.size() ? describe(steps[outcome.step]) : "") << "): "
                                 << outcome.what;
}

}  // namespace
