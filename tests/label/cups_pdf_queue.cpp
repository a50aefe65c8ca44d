/*
 * Finds the PDFs that print jobs leave in a folder, waits for them and turns them into images,
 * asking the server through the CUPS command-line tools. The queue's name and folder come from
 * environment variables, and an unset name makes the queue unavailable. Jobs are told apart by the
 * start of the file name, so no test's title may be the beginning of another's.
 */
#include "cups_pdf_queue.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace zentrik::test {

namespace {

// A PDF job runs through Ghostscript in the server; three minutes cover a busy machine.
constexpr int kJobTimeoutMs = 180000;

// Gives just the output, and an empty text when the program does not start or finish in time.
// HasQueue and MakeDefault need the exit code and so run their own process.
QString Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(kJobTimeoutMs))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

CupsPdfQueue::CupsPdfQueue()
    : name_(qEnvironmentVariable("ZENTRIK_TEST_PDF_QUEUE")),
      folder_(qEnvironmentVariable("ZENTRIK_TEST_PDF_DIR")) {}

QStringList CupsPdfQueue::PdfFiles(const QString& title) const {
    return QDir(folder_).entryList({title + QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// lpstat -o lists the jobs not yet completed, so no output means that none is left.
bool CupsPdfQueue::QueueIdle() const {
    return Run(QStringLiteral("lpstat"), {QStringLiteral("-o"), name_}).trimmed().isEmpty();
}

bool CupsPdfQueue::HasPdf(const QString& title) const {
    return !PdfFiles(title).isEmpty();
}

// The server finishes a job on its own time; the only way to learn of it from here is to ask.
QString CupsPdfQueue::WaitForPdf(const QString& title) const {
    // Declared outside the lambda so that the listing of the last poll is still there for the
    // result.
    QStringList files;
    const bool done = QTest::qWaitFor(
        [&] {
            files = PdfFiles(title);
            // The file can appear while it is still being written, so its presence alone does not
            // end the wait.
            return !files.isEmpty() && QueueIdle();
        },
        kJobTimeoutMs);
    return done ? QDir(folder_).filePath(files.first()) : QString();
}

std::vector<QImage> CupsPdfQueue::Pages(const QString& pdf, int dpi) {
    // The folder is deleted on return; the images have been read into memory by then.
    QTemporaryDir dir;
    // pdftoppm pads page numbers to equal width, such as page-01 to page-10, so the order by name
    // below is the page order.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
                                     dir.filePath(QStringLiteral("page"))});
    std::vector<QImage> pages;
    for (const QString& name :
         QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(dir.filePath(name)));
    return pages;
}

// For a file ending in job_12.pdf this looks for the line starting "queue-12 " and returns
// "queue". The greedy \S+ lets the queue's name contain hyphens itself.
QString CupsPdfQueue::QueueOfJob(const QString& pdf) {
    const QRegularExpressionMatch job = QRegularExpression(QStringLiteral("job_(\\d+)\\.pdf$")).match(pdf);
    if (!job.hasMatch())
        return QString();
    // Each line of the job list starts with the queue's name and the job's number: "queue-12 ...".
    const QRegularExpression line(QStringLiteral("^(\\S+)-%1\\s").arg(job.captured(1)),
                                  QRegularExpression::MultilineOption);
    // The job is usually complete once its PDF exists, so -W all is needed to list finished jobs
    // too. Without a match, captured(1) is empty.
    return line
        .match(Run(QStringLiteral("lpstat"),
                   {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")}))
        .captured(1);
}

bool CupsPdfQueue::HasQueue(const QString& queue) {
    QProcess process;
    process.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), queue});
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.waitForFinished(kJobTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool CupsPdfQueue::MakeDefault(const QString& queue) {
    QProcess process;
    process.start(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue});
    return process.waitForFinished(kJobTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace zentrik::test
