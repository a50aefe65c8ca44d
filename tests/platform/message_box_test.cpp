/*
 * Messages go through a replaceable routine, so these tests record them instead of opening a box.
 * A call from another thread is queued and runs once the GUI thread handles its posted events.
 */
#include "common/test_support.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace zentrik;

TEST(MessageBox, ShowsThroughTheInstalledRoutine) {
    test::RecordedMessages messages;
    ShowMsg("saved");
    ShowMsgLang("printer missing", "Error", 1033);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "saved");
    EXPECT_EQ(messages.shown[0].caption, "");
    EXPECT_EQ(messages.shown[0].langID, 0u);
    EXPECT_EQ(messages.shown[1].caption, "Error");
    EXPECT_EQ(messages.shown[1].langID, 1033u);
}

TEST(MessageBox, CallFromAnotherThreadIsShownOnTheGuiThread) {
    QThread* shownOn = nullptr;
    std::vector<QString> texts;
    const auto previous = SetMessageBoxRoutine([&](const QString& text, const QString&, uint32_t) {
        shownOn = QThread::currentThread();
        texts.push_back(text);
    });
    std::thread worker([] { ShowMsg("from a service thread"); });
    worker.join();
    // The worker has already ended, so ShowMsg queued the message and returned; waiting for the
    // GUI thread would have deadlocked with join.
    EXPECT_TRUE(texts.empty());
    QCoreApplication::sendPostedEvents();
    // Restored before the assertion, which can leave the test early, because the lambda refers to
    // this test's locals.
    SetMessageBoxRoutine(previous);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "from a service thread");
    EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
}
