// A main window that records its graph refreshes, with helpers to look at
// the drawn picture, to answer a modal dialog from inside its event loop and
// to check that X and Y come out of a drawing as they went in.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <functional>

#include "app/plot_binding.h"
#include "graph/graphui.h"
#include "tests/app/window_fixture.h"

// Records every refresh with the coarse-drawing switch as it was.
class GraphProbe : public MainUI {
public:
    using MainUI::MainUI;
    void slotRefresh(bool rescale) override
    {
        refreshes.push_back({rescale, graphResizing});
        MainUI::slotRefresh(rescale);
    }
    struct Refresh {
        bool rescale;
        bool coarse;
    };
    std::vector<Refresh> refreshes;
};

class GraphTest : public WindowTest {
protected:
    // Opens a recording window, shown with its start-up drawing done.
    GraphProbe &openProbe()
    {
        window = std::make_unique<GraphProbe>(nullptr, "Tallyon");
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return static_cast<GraphProbe &>(*window);
    }

    GraphUI &graph() const { return *window->graphUI1_1; }

    // Types a calculation on the Graphic tab, from an empty line.
    void calculate(const QString &text)
    {
        QLineEdit *line = lineOf(MainUI::graphicTab);
        if (MainUI::inResultState(line))
            window->resetInput(false, true);
        enter(MainUI::graphicTab, text);
    }

    // The picture as the graph view shows it.
    QImage picture() const { return graph().backBuffer->toImage(); }

    // Whether the curve colour lies within two pixels of the point (x, y).
    bool curveNear(double x, double y) const
    {
        const QImage image = picture();
        const QRgb colour = curveColour().rgb();
        const int cx = graph().column(x), cy = graph().row(y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (image.valid(cx + dx, cy + dy) && image.pixel(cx + dx, cy + dy) == colour)
                    return true;
        return false;
    }

    int pixelsOf(const QColor &colour) const
    {
        const QImage image = picture();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour.rgb() ? 1 : 0;
        return n;
    }

    // Curves are drawn a little lighter than their table colour.
    QColor curveColour() const { return curveColor(graph().settings.scientific_color).lighter(110); }
    int curvePixels() const { return pixelsOf(curveColour()); }

    // Acts on the next modal dialog of type T once its event loop runs.
    template <class T>
    static void whenShown(std::function<void(T *)> act)
    {
        QTimer::singleShot(0, [act] {
            T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no dialog of the expected kind is shown";
            act(dialog);
        });
    }

    // X and Y with their nodes as they stand, to compare after a drawing.
    struct Variables {
        const zelk::type *x;
        const zelk::type *y;
        std::u16string xText;
        std::u16string yText;
    };
    static Variables variables()
    {
        return {variableNode('x').get(), variableNode('y').get(), valueTexts['x'], valueTexts['y']};
    }
    static void expectUnchanged(const Variables &before, const char *what)
    {
        EXPECT_EQ(variableNode('x').get(), before.x) << what;
        EXPECT_EQ(variableNode('y').get(), before.y) << what;
        EXPECT_EQ(valueTexts['x'], before.xText) << what;
        EXPECT_EQ(valueTexts['y'], before.yText) << what;
        EXPECT_TRUE(saveStack('x').empty()) << what;
        EXPECT_TRUE(saveStack('y').empty()) << what;
        EXPECT_FALSE(fastDouble) << what;
    }
};
