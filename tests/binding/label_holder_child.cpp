/*
 * Starts the test program a second time to hold a label file, so that tests can meet a hold owned
 * by another process. The parent passes the path in an environment variable and waits for the line
 * "held"; the child acquires the hold, prints that line and waits until its standard input closes,
 * which Release brings about.
 */
#include "label_holder_child.h"

#include "label/document/label_file_locks.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace zentrik::test {

namespace {

const char* const kHolderVariable = "ZENTRIK_LABEL_HOLDER";
// Limits each single wait to two minutes, not the whole run.
constexpr int kCeilingMs = 120000;

} // namespace

LabelHolderChild::LabelHolderChild(const QString& labelPath) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kHolderVariable), labelPath);
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_filter=LabelHolderProcess.Hold")});
    if (!process_.waitForStarted(kCeilingMs))
        return;
    // gtest prints lines of its own; the hold is told by the line "held".
    while (!holds_) {
        // Looks for a buffered line first, since several lines can arrive at once and waiting
        // would then need new data.
        if (!process_.canReadLine() && !process_.waitForReadyRead(kCeilingMs))
            return;
        if (process_.canReadLine())
            holds_ = process_.readLine().trimmed() == "held";
    }
}

LabelHolderChild::~LabelHolderChild() {
    Release();
}

void LabelHolderChild::Release() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(kCeilingMs)) {
        process_.kill();
        process_.waitForFinished(kCeilingMs);
    }
}

void RunLabelHolderIfAsked() {
    const QString path = qEnvironmentVariable(kHolderVariable);
    if (path.isEmpty())
        return;
    const TLabelFileLocks::THold hold = LabelFileLocks().Acquire(path);
    std::printf("held\n");
    // Output to a pipe is buffered, so without the flush the parent would not see the line.
    std::fflush(stdout);
    // The parent closing the input ends the hold.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    poll(&input, 1, kCeilingMs);
    // Ends the process without running destructors or the remaining tests, so the hold lasts until
    // the process ends.
    std::_Exit(0);
}

} // namespace zentrik::test
