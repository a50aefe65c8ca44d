/*
 * Checks the reading of resolution texts and the state of print queues. The parsing test needs no
 * server; the others take queue names from environment variables and are skipped without them. The
 * last one points the CUPS library at other servers, a setting that outlives the call and has to
 * be put back.
 */
#include "platform/cups_queues.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace zentrik {
namespace {

TEST(CupsResolution, ReadsTheFormsOptionsAndPpdsWrite) {
    // One number serves both axes. Values per centimetre are multiplied by 2.54 and rounded: 80
    // gives 203.2, so 203, and 118 gives 299.72, so 300. Blanks around the text are accepted, a
    // blank before the unit is not, and what can't be read gives 0.
    const struct {
        const char* text;
        int x;
        int y;
    } cases[] = {{"203dpi", 203, 203},
                 {"300x600dpi", 300, 600},
                 {" 300DPI ", 300, 300},
                 {"80dpcm", 203, 203},
                 {"118dpc", 300, 300},
                 {"0dpi", 0, 0},
                 {"dpi", 0, 0},
                 {"203", 0, 0},
                 {"203 dpi", 0, 0},
                 {"1234567dpi", 0, 0},
                 {"", 0, 0}};
    for (const auto& c : cases) {
        const TDpi dpi = ParseCupsResolution(QString::fromLatin1(c.text));
        EXPECT_EQ(dpi.x, c.x) << c.text;
        EXPECT_EQ(dpi.y, c.y) << c.text;
    }
}

// The test command's server holds label-printer queues at 203 and 300 dpi and a PDF queue whose
// driver renders at 300 dpi by default; a queue it does not have has no resolution.
TEST(CupsResolution, IsWhatTheServerNamesForEachQueue) {
    const QString at203 = qEnvironmentVariable("ZENTRIK_TEST_LABEL_QUEUE_203");
    const QString at300 = qEnvironmentVariable("ZENTRIK_TEST_LABEL_QUEUE_300");
    const QString pdf = qEnvironmentVariable("ZENTRIK_TEST_PDF_QUEUE");
    if (at203.isEmpty() || pdf.isEmpty())
        GTEST_SKIP() << "no CUPS queues (scripts/cups_server.sh)";
    EXPECT_EQ(CupsQueueResolution(at203).x, 203);
    EXPECT_EQ(CupsQueueResolution(at300).y, 300);
    EXPECT_EQ(CupsQueueResolution(pdf).x, 300);
    EXPECT_EQ(CupsQueueResolution(QStringLiteral("no_such_queue")).x, 0);
}

TEST(CupsQueueState, ARejectingQueueIsToldApartFromOneThatTakesJobs) {
    const QString rejecting = qEnvironmentVariable("ZENTRIK_TEST_REJECTING_QUEUE");
    const QString pdf = qEnvironmentVariable("ZENTRIK_TEST_PDF_QUEUE");
    if (rejecting.isEmpty() || pdf.isEmpty())
        GTEST_SKIP() << "no CUPS queues (scripts/cups_server.sh)";
    EXPECT_FALSE(CupsQueueAcceptsJobs(rejecting));
    EXPECT_TRUE(CupsQueueAcceptsJobs(pdf));
}

// A server that answers without any queue is not one that cannot be reached.
TEST(CupsQueueState, AnEmptyServerIsToldApartFromNoServer) {
    const QString empty = qEnvironmentVariable("ZENTRIK_TEST_EMPTY_CUPS_SERVER");
    if (empty.isEmpty() || qEnvironmentVariable("ZENTRIK_TEST_PDF_QUEUE").isEmpty())
        GTEST_SKIP() << "no CUPS servers (scripts/cups_server.sh)";
    // A null name returns CUPS to its default server, also when the test ends early.
    const auto restore = qScopeGuard([] { cupsSetServer(nullptr); });
    EXPECT_EQ(CupsServerState(), TPrintSystemState::HasQueues);
    cupsSetServer(empty.toUtf8().constData());
    EXPECT_EQ(CupsServerState(), TPrintSystemState::NoQueues);
    QTemporaryDir nothing;
    // The new directory is empty, so no socket exists at this path.
    cupsSetServer(nothing.filePath(QStringLiteral("cups.sock")).toUtf8().constData());
    EXPECT_EQ(CupsServerState(), TPrintSystemState::Unreachable);
    // An unreachable server doesn't count as a rejecting queue; its resolution is simply unknown,
    // 0.
    EXPECT_TRUE(CupsQueueAcceptsJobs(QStringLiteral("any")));
    EXPECT_EQ(CupsQueueResolution(QStringLiteral("any")).x, 0);
}

} // namespace
} // namespace zentrik
