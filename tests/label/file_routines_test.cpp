#include "label/foundation/file_routines.h"
#include "platform/exception.h"
#include "platform/locale_info.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace zentrik;

TEST(FileRoutines, DetectFileEncodingByBomElseByContent) {
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        const char* encoding;
    } cases[] = {
        {"\xEF\xBB\xBFline", "UTF-8"},
        {"\xFF\xFEl\0i\0", "UTF-16LE"},
        {"\xFE\xFF\0l\0i", "UTF-16BE"},
        {"plain", "UTF-8"},
        {QString("条码").toUtf8(), "UTF-8"},
        {"\xCC\xF5\xC2\xEB", "GB18030"},
        {"", "UTF-8"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("text.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(DetectFileEncoding(path), c.encoding) << c.bytes.toHex().constData();
    }
    EXPECT_EQ(DetectFileEncoding(dir.filePath("missing.txt")), SystemCodePage());
}

// Files are read in blocks of 1 MiB: a CR LF and a UTF-8 sequence across the first block's end read
// as in one piece, and bytes that are no UTF-8 past the first block make the whole file GB18030.
TEST(FileRoutines, TextLinesReadAcrossBlocks) {
    QTemporaryDir dir;
    const qsizetype block = qsizetype(1) << 20;
    const QByteArray filler(block - 1, 'a');
    const QString fill = QString::fromLatin1(filler);
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"CR LF", filler + "\r\nb\r\n", {fill, "b"}},
        {"CR then CR", filler + "\r\rb", {fill, "", "b"}},
        {"UTF-8", filler + QString("条\n码").toUtf8(), {fill + "条", "码"}},
        {"GB18030", QByteArray(block + 5, 'a') + "\xCC\xF5", {fill + "aaaaaa" + QString("条")}},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("blocks.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(ReadTextFileLines(path), c.lines) << c.what;
    }
}

TEST(FileRoutines, PackedTextIsZlibInBase64LinesOf76) {
    QByteArray data;
    for (int i = 0; i < 5000; ++i)
        data.append(char((i * 7919) % 251));
    const QString packed = PackBytes(data);
    const QStringList lines = packed.split("\r\n");
    ASSERT_GT(lines.size(), 2);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76);
    EXPECT_LE(lines.last().size(), 76);

    // A stranger's reading: Base64 then zlib's own inflate.
    const QByteArray zlibData = QByteArray::fromBase64(packed.toLatin1());
    EXPECT_EQ(zlibData.left(2), QByteArray("\x78\x9C"));
    QByteArray out(data.size(), '\0');
    uLongf outSize = uLongf(out.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                         reinterpret_cast<const Bytef*>(zlibData.constData()), uLong(zlibData.size())),
              Z_OK);
    EXPECT_EQ(out, data);
}

// Packed text as other programs write it: zlib at any level, Base64 with or without padding, in
// lines of any length or none. Stored blocks make the zlib stream's length exact, so the Base64
// text ends just before, at and just after the size the reader takes it in.
TEST(FileRoutines, StrangersPackedTextUnpacks) {
    for (const qsizetype size : {49139, 49140, 49141, 49142, 49143}) {
        QByteArray data(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            data[i] = char(i * 7919 % 251);
        for (const int level : {0, 6}) {
            QByteArray zlibData(qsizetype(compressBound(uLong(size))), Qt::Uninitialized);
            uLongf zlibSize = uLongf(zlibData.size());
            ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(zlibData.data()), &zlibSize,
                                reinterpret_cast<const Bytef*>(data.constData()), uLong(size), level),
                      Z_OK);
            zlibData.truncate(qsizetype(zlibSize));
            const QByteArray base64 = zlibData.toBase64();
            QByteArray mime;
            for (qsizetype i = 0; i < base64.size(); i += 64)
                mime += base64.mid(i, 64) + "\n";
            const QByteArray unpadded = zlibData.toBase64(QByteArray::OmitTrailingEquals);
            for (const QByteArray& text : {base64, mime, unpadded})
                EXPECT_EQ(UnpackAscii(text), data) << size << " level " << level;
        }
    }
}

TEST(FileRoutines, StreamsRoundTripAndDamagedTextIsRefused) {
    for (const QByteArray& data : {QByteArray(), QByteArray("Ver"), QByteArray(100000, 'x')}) {
        QBuffer source;
        source.setData(data);
        source.open(QIODevice::ReadOnly);
        source.seek(source.size());
        const QString packed = StreamToPackedText(source);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        target.write("head");
        PackedTextToStream(packed, target);
        EXPECT_EQ(target.data(), "head" + data);
    }
    const QString good = PackBytes("some table bytes");
    for (const QString& bad :
         {QString("not base64!"), QString("aGVsbG8="), good.left(good.size() - 4), QString("条码")})
        EXPECT_THROW(UnpackText(bad), EConvertError) << bad.toStdString();
}

// A save is skipped only while the file holds the very bytes to write: bytes of the same size that
// another writer put in place, before or after the record of the save was taken, are written over.
TEST(FileRoutines, AWrittenFileHoldsOnlyTheBytesTheFileHolds) {
    const QByteArray saved = "<LablePrint>7</LablePrint>";
    const QByteArray foreign = "<LablePrint>1</LablePrint>";
    const struct {
        const char* what;
        bool foreignBeforeRecord;
        bool foreignAfterRecord;
        QByteArray asked;
        bool holds;
    } cases[] = {
        {"untouched", false, false, saved, true},
        {"other bytes to write", false, false, foreign, false},
        {"written over before the record", true, false, saved, false},
        {"written over after the record", false, true, saved, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.zlt");
        const auto put = [&](const QByteArray& bytes) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(bytes), bytes.size());
        };
        WriteFileReplacing(path, saved);
        if (c.foreignBeforeRecord)
            put(foreign);
        TWrittenFile written;
        written.Record(path, saved);
        if (c.foreignAfterRecord)
            put(foreign);
        EXPECT_EQ(written.Holds(path, c.asked), c.holds) << c.what;
    }
}
