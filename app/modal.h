// The one way the controller shows a message box ("Console", "Error",
// "Warning"). Tests install an answerer and see every request instead of a
// window that waits for a click. (File and font dialogs go through the
// forms' seams, forms/dialogseams.h.)
#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

struct BoxRequest {
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The caption of the Ok button when it is not the standard one (the
    // "Error" boxes say "Ok").
    QString okText;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
};

using BoxAnswerer = std::function<QMessageBox::StandardButton(const BoxRequest &)>;

// Installs an answerer (an empty one brings back the real box) and returns
// the one it replaces.
BoxAnswerer setBoxAnswerer(BoxAnswerer answerer);

// Shows the box modally over parent and returns the button that closed it.
QMessageBox::StandardButton showBox(QWidget *parent, const BoxRequest &request);
