/*
 * Starts and restarts the designer's start-up objects around files in a temporary program folder,
 * and answers modal dialogs from the event loop.
 */
#include "dialog_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace zentrik::test {

DialogFixture::DialogFixture() {
    startUp.emplace();
}

void DialogFixture::CopyLanguageFile(const QString& name) {
    QDir().mkpath(folder.FilePath("Language"));
    QFile::copy(QStringLiteral(ZENTRIK_SOURCE_DIR) + "/resources/Language/" + name,
                folder.FilePath("Language/" + name));
}

void DialogFixture::StartWithSettings(const QString& elements) {
    // The old start-up objects go before the file is written, and the new ones are made only after
    // it is closed, so they read the complete settings.
    startUp.reset();
    QFile settings(folder.FilePath("Setting.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write(("<Zentrik><FirstRun>0</FirstRun>" + elements + "</Zentrik>").toUtf8());
    settings.close();
    startUp.emplace();
}

QString DialogFixture::ReadSettings() const {
    QFile settings(folder.FilePath("Setting.ini"));
    return settings.open(QIODevice::ReadOnly) ? QString::fromUtf8(settings.readAll()) : QString();
}

void AnswerNextModal(std::function<void(QWidget*)> answer) {
    // The zero timer also fires inside a modal dialog's own event loop. While no modal widget is
    // active it queues itself again, without a limit.
    QTimer::singleShot(0, [answer = std::move(answer)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            AnswerNextModal(std::move(answer));
            return;
        }
        answer(modal);
    });
}

void Type(QWidget* field, const QString& text, Qt::Key end) {
    TypeOver(field, text);
    QTest::keyClick(field, end);
}

} // namespace zentrik::test
