/*
 * Routes each message box through showBox. When an answerer is installed in the function-local
 * static, it receives the request, and the button it returns stands for the click. Otherwise a
 * modal QMessageBox is built from the request, and its exec result is returned.
 */
#include "app/modal.h"

#include <QAbstractButton>

#include <utility>

namespace {

BoxAnswerer &boxAnswerer()
{
    static BoxAnswerer answerer;
    return answerer;
}

}  // namespace

BoxAnswerer setBoxAnswerer(BoxAnswerer answerer)
{
    return std::exchange(boxAnswerer(), std::move(answerer));
}

QMessageBox::StandardButton showBox(QWidget *parent, const BoxRequest &request)
{
    if (boxAnswerer())
        return boxAnswerer()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    if (request.escapeButton != QMessageBox::NoButton)
        box.setEscapeButton(request.escapeButton);
    // The caption changes only when the buttons include Ok and okText is non-empty; otherwise the
    // standard text stays.
    if (QAbstractButton *ok = box.button(QMessageBox::Ok); ok && !request.okText.isEmpty())
        ok->setText(request.okText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
