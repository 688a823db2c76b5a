// The X selection pasted into the input line by the middle button, on the X
// server's screen (the offscreen platform has no selection): held to the
// room the line has left as a paste from the clipboard is. Where it did not
// fit, the line kept its first characters and read 0.398... for 0.398...e5
// without a word; now it is refused with one, and one that fits goes in
// whole.
#include "tests/app/window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

TEST_F(WindowTest, SelectionThatDoesNotFitIsRefusedWithAWord)
{
    if (!QApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "needs a system with a selection (run under xvfb-run)";
    open();
    QLineEdit *line = lineOf(MainUI::graphicTab);
    const int room = line->maxLength();
    const auto middleClick = [line](const QString &selected) {
        QApplication::clipboard()->setText(selected, QClipboard::Selection);
        QTest::mouseClick(line, Qt::MiddleButton, Qt::NoModifier, QPoint(line->width() - 4, line->height() / 2));
        QApplication::processEvents();
    };
    line->clear();
    type(line, "1+");
    boxes.clear();
    middleClick(QStringLiteral("0.") + QString(40000, QLatin1Char('3')) + QStringLiteral("e5"));
    EXPECT_TRUE(line->text() == QLatin1String("1+")) << "the line holds " << line->text().size() << " characters";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "The selected text is too long for the input line: 40,004 characters, where the line has room for "
              "32,765. Nothing was pasted.");

    boxes.clear();
    middleClick(QString(room - 2, QLatin1Char('3')));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(line->text().size(), room);
}

} // namespace
