// The message boxes as the user sees them: the "Error" boxes name their one
// button "Ok", the others keep the standard caption.
#include "tests/app/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QTimer>

namespace {

// Shows the real box and reads the captions of its buttons, then closes it
// with its first button, as a click would.
QStringList captionsOf(const BoxRequest &request)
{
    QStringList captions;
    QTimer::singleShot(0, [&captions] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            captions << button->text().remove(QLatin1Char('&'));
        if (!box->buttons().isEmpty())
            box->buttons().first()->click();
    });
    const BoxAnswerer previous = setBoxAnswerer(nullptr);
    showBox(nullptr, request);
    setBoxAnswerer(previous);
    return captions;
}

TEST(MessageBox, ErrorBoxSaysOk)
{
    BoxRequest error;
    error.title = QStringLiteral("Error");
    error.text = QStringLiteral("Unexpected error opening file.\n\n");
    error.okText = QStringLiteral("Ok");
    EXPECT_EQ(captionsOf(error), QStringList{"Ok"});

    BoxRequest console;
    console.title = QStringLiteral("Console");
    console.text = QStringLiteral("ERROR: Invalid Statement");
    EXPECT_EQ(captionsOf(console), QStringList{"OK"});
}

// The window's "Error" boxes ask for the "Ok" caption; the "Console" box of
// help keeps the standard one.
TEST_F(WindowTest, ErrorBoxesOfTheWindowSayOk)
{
    MainUI &w = open();
    w.documentName = QDir(settingsDir.path()).filePath(QStringLiteral("missing.wdq"));
    w.slotOpen(false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.back().title, "Error");
    EXPECT_EQ(boxes.back().okText, "Ok");

    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(settingsDir.path()));
    w.helpHelp_TopicsAction->trigger();
    QDir::setCurrent(cwd);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes.back().title, "Console");
    EXPECT_TRUE(boxes.back().okText.isEmpty());
}

}  // namespace
