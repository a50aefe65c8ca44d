// The program asked to end by a signal while its print service prints: the job stops at a label,
// its client hears how many printed, the label file keeps where the labels ended, the log says
// why, and the program ends with 0.
#include "common/socket_client.h"
#include "common/test_support.h"
#include "designer/start_up.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "label/foundation/printer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <future>
#include <gtest/gtest.h>
#include <optional>

using namespace zentrik;

namespace {

// The parent test sets this in the child's environment. Any value but an empty one turns
// StopSignalChild.Run from a skipped test into the program.
const char* const kChildVariable = "ZENTRIK_STOP_SIGNAL_CHILD";
// Two minutes for each single wait on the child process, so that a stuck child makes the test fail
// rather than hang.
constexpr int kCeilingMs = 120000;

// The whole program from its windows on, printing onto a page capture; it tells the test when the
// job's first label has printed and, at its end, how many pages printed.
void RunChildIfAsked() {
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        return;
    auto capture = std::make_shared<TPageCapture>(QStringLiteral("Capture"), 50, 50);
    // A job may run to 99999 pages and only their count is read at the end, so the images are not
    // kept.
    capture->KeepPages = false;
    Printer().InstallCapture(capture);
    const TLabelPrinter document = DocumentPrinter();
    // Runs once the event loop does, after start-up has started the service.
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        // Standard output is a pipe here and therefore fully buffered; without the flush the
        // parent would wait for a line that is still in the child.
        std::fflush(stdout);
    });
    const int code = RunProgram({}, [document](TLabelPrint& label, int repeat, int records, bool systemCopy) {
        // The init-capture copies the existing callback before the assignment replaces it, so the
        // wrapper can still pass on the real answer. Signalling from here means the parent acts
        // while the job is running.
        label.StopRequested = [stop = label.StopRequested, told = false]() mutable {
            // std::exchange returns the old value, so the line is written only the first time the
            // job asks.
            if (!std::exchange(told, true)) {
                std::printf("printing\n");
                std::fflush(stdout);
            }
            return stop();
        };
        document(label, repeat, records, systemCopy);
    });
    std::printf("pages %d\n", capture->PageCount());
    std::fflush(stdout);
    // Leaves at once with the program's own code, so the test framework cannot put its result in
    // place of it. _Exit need not flush streams, hence the flush before it.
    std::_Exit(code);
}

// The skip is reached only in an ordinary run, since the child never returns from the call.
TEST(StopSignalChild, Run) {
    RunChildIfAsked();
    GTEST_SKIP() << "runs only as the child of a stop-signal test";
}

QString WriteCaptureLabel(const QString& path) {
    TLabelPrint label;
    label.IsDefPrinter = false;
    label.PrinterName = QStringLiteral("Capture");
    auto sn = std::make_unique<TLabelSN>(QStringLiteral("SN1"));
    // The serial's last value is as high as the count requested, 99999.
    sn->ValueLast = QStringLiteral("99999");
    label.SNs.push_back(std::move(sn));
    auto text = std::make_unique<TLabelText>(&label);
    text->SetText(QStringLiteral("[#&SN1&#]"));
    label.Items.push_back(std::move(text));
    label.SaveToFile(path);
    return path;
}

// Loads into a fresh label, so the value comes from the file. The label must have a serial number,
// as front on an empty list is undefined.
QString StoredSN(const QString& path) {
    TLabelPrint label;
    label.LoadFromFile(path);
    return label.SNs.front()->ValueCur;
}

// The next line the child writes that starts with head, without it; none when the child ends first.
std::optional<QByteArray> ChildLine(QProcess& child, const QByteArray& head) {
    // Lines that do not match are dropped, the test framework's own output among them. Calls must
    // therefore follow the order in which the child writes: ready, printing, pages. With the head
    // "pages ", the line "pages 12" gives "12".
    for (;;) {
        if (!child.canReadLine() && !child.waitForReadyRead(kCeilingMs))
            return std::nullopt;
        // Bytes have arrived but no line end yet, so wait for more.
        if (!child.canReadLine())
            continue;
        const QByteArray line = child.readLine().trimmed();
        if (line.startsWith(head))
            return line.mid(head.size());
    }
}

// Joins the log files in whatever order the folder gives them, which is enough for searching.
QString LogText(const QString& folder) {
    QString text;
    QDirIterator files(QDir(folder).filePath(QStringLiteral("Log")), {QStringLiteral("*.txt")});
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

TEST(StopSignal, EachStopSignalEndsTheJobAtALabelAnswersSavesAndExitsWithZero) {
    // Each signal gets its own folder, port and child, because the program ends with every one.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        test::TempProgramFolder folder;
        const int port = test::UnusedServicePort();
        QFile settings(folder.FilePath(QStringLiteral("Setting.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("<Zentrik><FirstRun>0</FirstRun><Language>CHINESE</Language>"
                                      "<AutoRun>1</AutoRun><SvrPort>%1</SvrPort></Zentrik>")
                           .arg(port)
                           .toUtf8());
        settings.close();
        const QString label = WriteCaptureLabel(folder.FilePath(QStringLiteral("long.zlt")));

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        // Points the child at the temporary folder, where its settings, log and label are.
        environment.insert(QStringLiteral("ZENTRIK_PROGRAM_DIR"), folder.Path());
        child.setProcessEnvironment(environment);
        // Errors go straight to the test's own output, while standard output stays readable for
        // ChildLine.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=StopSignalChild.Run")});
        ASSERT_TRUE(child.waitForStarted(kCeilingMs));
        ASSERT_TRUE(ChildLine(child, "ready"));

        // The request blocks until the job ends, so it runs on its own thread while this one
        // follows the child's output and sends the signal.
        auto reply = std::async(std::launch::async, [port, &label] {
            return test::Request(
                uint16_t(port),
                QStringLiteral("{\"FILE_NAME\":\"%1\",\"PRINT_COUNT\":99999}").arg(label).toUtf8());
        });
        ASSERT_TRUE(ChildLine(child, "printing"));
        // Sent only after the job has reported itself running, so the signal meets a job and not
        // an idle service.
        kill(pid_t(child.processId()), signal);
        const QString text = QString::fromUtf8(reply.get());
        // A missing line gives -1, which fails the check for more than 0 pages.
        const int pages = ChildLine(child, "pages ").value_or("-1").toInt();
        ASSERT_TRUE(child.waitForFinished(kCeilingMs));
        // A signal left to its default action would kill the child and show as a crash exit.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(child.exitCode(), 0) << signal;

        EXPECT_EQ(text,
                  QStringLiteral("OK,打印完成; 只打印了%1张标签(要求99999张):服务已停止,打印中止").arg(pages))
            << signal;
        EXPECT_GT(pages, 0);
        EXPECT_LT(pages, 99999);
        // The serial counts from 1 and the file holds the next value: after 12 printed labels it
        // is 13.
        EXPECT_EQ(StoredSN(label), QString::number(pages + 1)) << signal;
        EXPECT_TRUE(LogText(folder.Path())
                        .contains(QStringLiteral("收到结束信号,服务停止,程序退出:") +
                                  (signal == SIGTERM  ? "SIGTERM"
                                   : signal == SIGINT ? "SIGINT"
                                                      : "SIGHUP")))
            << signal;
    }
}

} // namespace
