#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace zentrik::test {

// Answers the next modal window once its event loop runs: the answer gets the window when it is a
// TWindow; any other window is a failure and is closed, so the test never hangs.
template <class TWindow> void AnswerModal(std::function<void(TWindow&)> answer) {
    QTimer::singleShot(0, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<TWindow*>(modal)) {
            answer(*window);
            return;
        }
        ADD_FAILURE() << "expected a modal " << TWindow::staticMetaObject.className();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
}

} // namespace zentrik::test
