// The main window after a few calculations, captured from the X server's
// screen under Xvfb and written to app_main_window.png in the build folder,
// where a person looked at it once. What stays checked is a sanity check of
// size and colour: the window fills its picture, and the key captions carry
// their colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/app.h"
#include "app/mainui.h"
#include "app/startup.h"
#include "tests/test_fonts.h"

namespace {

int countPixels(const QImage &image, bool (*match)(QRgb))
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += match(image.pixel(x, y)) ? 1 : 0;
    return n;
}

TEST(Screenshot, MainWindowAfterAFewCalculations)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    MainUI &window = *static_cast<App *>(QCoreApplication::instance())->mainWindow;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    QLineEdit *line = window.lineEdit1_1;
    line->setFocus();
    for (const char *calculation : {"2+3", "sqrt(2)", "Y=X^2/50"}) {
        if (line->isReadOnly())
            window.resetInput(false, true);
        QTest::keyClicks(line, calculation);
        QTest::keyClick(line, Qt::Key_Return);
    }
    window.resetInput(false, true);
    QTest::keyClicks(line, "1/7");
    QTest::keyClick(line, Qt::Key_Return);
    QTest::qWait(300);

    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(QStringLiteral(SCREENSHOT_DIR "/app_main_window.png"));

    const qreal ratio = window.devicePixelRatioF();
    EXPECT_EQ(shot.size(), (QSizeF(window.size()) * ratio).toSize());
    EXPECT_GE(window.width(), 576);
    EXPECT_GE(window.height(), 564);
    EXPECT_EQ(line->text(), "0.142857142857142857142857142857");

    // Red captions (Shift, Alpha, DEL, AC, EXE), blue digits, magenta
    // function names: anti-aliased text leaves some pure-ish pixels of each.
    const int red = countPixels(shot, [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 70 && qBlue(p) < 70; });
    const int blue = countPixels(shot, [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 70 && qGreen(p) < 70; });
    const int magenta = countPixels(shot, [](QRgb p) { return qRed(p) > 200 && qBlue(p) > 200 && qGreen(p) < 70; });
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
    EXPECT_GT(magenta, 20);
}

}  // namespace

int main(int argc, char **argv)
{
    // Without an X server the test skips instead of failing to connect.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useTestFonts();
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // The program as it starts, without the splash wait.
    prepareApplication();
    App application(argc, argv, 0);
    return RUN_ALL_TESTS();
}
