// A main window on a private settings store, with every modal box answered
// by the test and recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "app/mainui.h"
#include "app/modal.h"
#include "engine/evaluator.h"
#include "widgets/matrixui.h"

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        resetVariables();
        documentSaved = true;
        plotVariable = 0;
        previousAnswerer = setBoxAnswerer([this](const BoxRequest &request) {
            boxes.push_back(request);
            return answer;
        });
    }

    void TearDown() override
    {
        window.reset();
        setBoxAnswerer(previousAnswerer);
        resetVariables();
    }

    // Builds and shows the window; the start-up event is delivered.
    MainUI &open()
    {
        window = std::make_unique<MainUI>(nullptr, "Tallyon");
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        return *window;
    }

    QSettings store() const { return QSettings(QStringLiteral("Oblarn"), QStringLiteral("Calculator")); }

    // The input line of a tab, made current.
    QLineEdit *lineOf(int tab)
    {
        window->tabBar->setCurrentIndex(tab);
        QLineEdit *line = window->histories[static_cast<std::size_t>(tab)].line;
        line->setFocus();
        return line;
    }

    // Types text as key events; characters beyond ASCII come as the text of
    // a key the keyboard has no code for, as a compose key would give them.
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < 0x80 && c.isPrint())
                QTest::keyClick(widget, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Clicks a tab of the tab bar.
    void clickTab(int tab)
    {
        QTest::mouseClick(window->tabBar, Qt::LeftButton, Qt::NoModifier, window->tabBar->tabRect(tab).center());
        QApplication::processEvents();
    }

    // Clicks a cell of a grid, scrolled into view first.
    static void clickCell(MatrixUI *grid, int row, int column)
    {
        grid->ensureCellVisible(row, column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->contentsToViewport(grid->cellGeometry(row, column).center()));
        QApplication::processEvents();
    }

    // Types a calculation into a tab's line and presses Return.
    QLineEdit *enter(int tab, const QString &text)
    {
        QLineEdit *line = lineOf(tab);
        type(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        return line;
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<MainUI> window;
    std::vector<BoxRequest> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    BoxAnswerer previousAnswerer;
};
