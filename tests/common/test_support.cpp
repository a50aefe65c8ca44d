/*
 * Keeps a test away from the real program folder and from real message boxes, and reads drawn
 * symbols back with outside decoders. TempProgramFolder and RecordedMessages swap process-wide
 * state when constructed and put the former state back when destroyed, so nested objects must end
 * in reverse order. The decode functions save the image as a temporary PNG, run a command-line
 * tool on it and shape its output.
 */
#include "common/test_support.h"

#include "platform/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTcpServer>

namespace zentrik::test {

TempProgramFolder::TempProgramFolder() : previous_(qgetenv("ZENTRIK_PROGRAM_DIR")) {
    qputenv("ZENTRIK_PROGRAM_DIR", dir_.path().toUtf8());
}

TempProgramFolder::~TempProgramFolder() {
    // A variable that was set but empty counts as unset and is removed.
    if (previous_.isEmpty())
        qunsetenv("ZENTRIK_PROGRAM_DIR");
    else
        qputenv("ZENTRIK_PROGRAM_DIR", previous_);
}

RecordedMessages::RecordedMessages()
    : previous_(SetMessageBoxRoutine([this](const QString& text, const QString& caption, uint32_t langID) {
          // Recorded first, so that whileShown already finds this message at the back of the list.
          shown.push_back({text, caption, langID, BesideInputField() != nullptr});
          if (whileShown)
              whileShown();
      })) {
    TQuestionBoxRoutine previousQuestions = SetQuestionBoxRoutine(
        [this](const QString& text, const QString& caption, TMsgButtons buttons, uint32_t langID) {
            const bool hasCancel = buttons == TMsgButtons::YesNoCancel;
            asked.push_back({text, caption, hasCancel, langID});
            if (answers.empty())
                return hasCancel ? TMsgAnswer::Cancel : TMsgAnswer::No;
            const TMsgAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
    restoreQuestions_ = [previousQuestions] { SetQuestionBoxRoutine(previousQuestions); };
}

RecordedMessages::~RecordedMessages() {
    SetMessageBoxRoutine(previous_);
    restoreQuestions_();
}

QStringList RecordedMessages::Texts() const {
    QStringList texts;
    for (const Shown& s : shown)
        texts.append(s.text);
    return texts;
}

QString TestDataPath(const QString& name) {
    return QDir(QStringLiteral(ZENTRIK_TEST_DATA_DIR)).filePath(name);
}

static QByteArray RunDecoderOutput(const QString& program, const QStringList& args, const QImage& image) {
    QTemporaryDir dir;
    const QString file = dir.filePath("symbol.png");
    if (!image.save(file))
        return {};
    QProcess process;
    process.start(program, args + QStringList{file});
    // This also fails when the program could not be started, so a missing decoder and one still
    // running after 60 seconds both read as nothing decoded.
    if (!process.waitForFinished(60000))
        return {};
    return process.readAllStandardOutput();
}

static QStringList RunDecoder(const QString& program, const QStringList& args, const QImage& image) {
    const QString out = QString::fromUtf8(RunDecoderOutput(program, args, image));
    return out.split('\n', Qt::SkipEmptyParts);
}

QStringList ZbarDecode(const QImage& image, const QStringList& extraArgs) {
    QStringList lines = RunDecoder("zbarimg", QStringList{"--quiet", "--raw"} + extraArgs, image);
    // Splitting at line feeds leaves the CR of a CR LF pair at the end of the text.
    for (QString& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

QByteArray ZbarDecodeBinary(const QImage& image, const QStringList& extraArgs) {
    return RunDecoderOutput("zbarimg", QStringList{"--quiet", "--raw", "-Sbinary"} + extraArgs, image);
}

QStringList DmtxDecode(const QImage& image) {
    return RunDecoder("dmtxread", {"--stop-after=1"}, image);
}

int UnusedServicePort() {
    // 20000-32767: above the well-known and registered ports tests might meet, below the
    // ephemeral range (32768 and up on Linux).
    constexpr int kFirst = 20000;
    constexpr int kCount = 12768;
    // Neighbouring process ids start 97 ports apart: id 1000 gives 97000 % 12768 = 7624, so port
    // 27624, and id 1001 gives port 27721.
    static int next = int(QCoreApplication::applicationPid() * 97 % kCount);
    for (int tries = 0; tries < kCount; ++tries) {
        const int port = kFirst + next;
        // Moves on before the probe, so a later call does not offer the same port again until the
        // range wraps round.
        next = (next + 1) % kCount;
        // The probe stops listening when it goes out of scope, which leaves the port free for the
        // caller.
        QTcpServer probe;
        if (probe.listen(QHostAddress::AnyIPv4, quint16(port)))
            return port;
    }
    return 0;
}

} // namespace zentrik::test
