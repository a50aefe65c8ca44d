#include "cups_label_queue.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace zentrik::test {

namespace {

// A job runs through the PDF renderer and the driver in the server; three minutes cover a busy
// machine.
constexpr int kJobTimeoutMs = 180000;
// No test label is longer; a stream that says otherwise is read as nothing.
constexpr int kMaxLines = 20000;

constexpr char kEsc = 0x1b;
constexpr char kSyn = 0x16;

bool QueueIdle(const QString& queue) {
    QProcess process;
    process.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    return process.waitForFinished(kJobTimeoutMs) && process.readAllStandardOutput().trimmed().isEmpty();
}

// The label drawn so far: one byte row per line, a set bit a black dot, the leftmost dot the
// highest bit.
class LabelImage {
public:
    void Line(const QByteArray& bytes, int offset, int width) {
        QByteArray row(width, '\0');
        for (int i = 0; i < bytes.size() && offset + i < width; ++i)
            row[offset + i] = bytes[i];
        rows_.push_back(row);
    }
    void Feed(int lines, int width) {
        for (int i = 0; i < lines; ++i)
            rows_.push_back(QByteArray(width, '\0'));
    }
    bool Full() const { return rows_.size() > kMaxLines; }
    bool Empty() const { return rows_.empty(); }
    QImage Take(int width) {
        QImage image(width * 8, int(rows_.size()), QImage::Format_Grayscale8);
        image.fill(255);
        for (int y = 0; y < int(rows_.size()); ++y)
            for (int x = 0; x < width * 8; ++x)
                if (x / 8 < rows_[y].size() && (uchar(rows_[y][x / 8]) & (0x80 >> (x % 8))))
                    image.scanLine(y)[x] = 0;
        rows_.clear();
        return image;
    }

private:
    std::vector<QByteArray> rows_;
};

} // namespace

CupsLabelQueue::CupsLabelQueue(int dpi)
    : name_(
          qEnvironmentVariable(dpi == 203 ? "ZENTRIK_TEST_LABEL_QUEUE_203" : "ZENTRIK_TEST_LABEL_QUEUE_300")),
      folder_(qEnvironmentVariable("ZENTRIK_TEST_LABEL_DIR")), dpi_(dpi) {}

QStringList CupsLabelQueue::JobFiles(const QString& title) const {
    return QDir(folder_).entryList({title + QStringLiteral("-job_*.prn")}, QDir::Files, QDir::Name);
}

bool CupsLabelQueue::HasJob(const QString& title) const {
    return !JobFiles(title).isEmpty();
}

// The server finishes a job on its own time; the only way to learn of it from here is to ask.
QString CupsLabelQueue::WaitForJob(const QString& title) const {
    QStringList files;
    const bool done = QTest::qWaitFor(
        [&] {
            files = JobFiles(title);
            return !files.isEmpty() && QueueIdle(name_);
        },
        kJobTimeoutMs);
    return done ? QDir(folder_).filePath(files.first()) : QString();
}

// The driver's commands: ESC @ reset, ESC L length, ESC D bytes per line, ESC B bytes skipped at a
// line's start, ESC f 1 n feeds n blank lines, SYN a line, ESC E ends a label; ESC e, g, h
// (density), ESC q n (roll) and ESC A (status) print nothing.
std::vector<QImage> CupsLabelQueue::Labels(const QByteArray& stream) {
    std::vector<QImage> labels;
    LabelImage label;
    int width = 0;
    int offset = 0;
    int i = 0;
    const auto byteAt = [&stream](int at) { return at < stream.size() ? int(uchar(stream[at])) : -1; };
    while (i < stream.size()) {
        if (label.Full())
            return {};
        if (stream[i] == kSyn) {
            const int count = width - offset;
            if (count <= 0 || i + 1 + count > stream.size())
                return {};
            label.Line(stream.mid(i + 1, count), offset, width);
            i += 1 + count;
            continue;
        }
        if (stream[i] != kEsc)
            return {};
        const int command = byteAt(i + 1);
        switch (command) {
        case kEsc:
            i += 1;
            break;
        case '@':
        case 'e':
        case 'g':
        case 'h':
        case 'A':
            i += 2;
            break;
        case 'L':
            i += 4;
            break;
        case 'D':
            width = byteAt(i + 2);
            i += 3;
            break;
        case 'B':
            offset = byteAt(i + 2);
            i += 3;
            break;
        case 'q':
            i += 3;
            break;
        case 'f':
            label.Feed(byteAt(i + 3), width);
            i += 4;
            break;
        case 'E':
            if (!label.Empty())
                labels.push_back(label.Take(width));
            i += 2;
            break;
        default:
            return {};
        }
    }
    return labels;
}

} // namespace zentrik::test
