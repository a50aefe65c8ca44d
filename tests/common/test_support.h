#pragma once

#include "platform/message_box.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace zentrik::test {

// Points the program folder at a fresh temporary folder for the lifetime of the object.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString Path() const { return dir_.path(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// Replaces the message box and the question box for the lifetime of the object and records what
// would have been shown. Questions take their answers from `answers` in turn; once they run out
// every question gets the answer that changes nothing (Cancel, or No without a Cancel button).
class RecordedMessages {
public:
    struct Shown {
        QString text;
        QString caption;
        uint32_t langID;
        // Shown beside a scanner's input (TMessagesBesideInput).
        bool besideInput;
    };
    struct Asked {
        QString text;
        QString caption;
        bool hasCancel;
        uint32_t langID;
    };
    RecordedMessages();
    ~RecordedMessages();
    QStringList Texts() const;
    std::vector<Shown> shown;
    std::vector<Asked> asked;
    std::deque<TMsgAnswer> answers;
    // Runs as each message shows, for what the user does before its box returns.
    std::function<void()> whileShown;

private:
    std::function<void(const QString&, const QString&, uint32_t)> previous_;
    std::function<void()> restoreQuestions_;
};

// A file of the standard tables the tests compare with (tests/data: qr-versions.txt, pdf417-...).
QString TestDataPath(const QString& name);

// Decodes the symbols in an image with zbarimg; returns the decoded texts (without the
// symbology prefix). extraArgs are passed before the file name, e.g. "-Sean2.enable".
QStringList ZbarDecode(const QImage& image, const QStringList& extraArgs = {});

// Decodes one symbol with zbarimg and returns its data bytes exactly as the symbol holds them
// (zbar's binary output: no guess of the character set, no trailing newline); empty when nothing
// was read. Byte-mode texts in ISO-8859-1 and Kanji texts (Shift_JIS bytes) can only be checked
// this way, since the text output converts whatever zbar guesses the bytes to be into UTF-8.
QByteArray ZbarDecodeBinary(const QImage& image, const QStringList& extraArgs = {});

// Decodes a DataMatrix symbol in an image with dmtxread; empty when nothing was read.
QStringList DmtxDecode(const QImage& image);

// A port for a test's server that nothing listens on now and that stays free: it lies below the
// kernel's range of ephemeral ports, so the client sockets of tests running beside this one
// never take it between the choice and the server's start. Each process tries its own sequence.
int UnusedServicePort();

} // namespace zentrik::test
