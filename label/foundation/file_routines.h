#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

namespace zentrik {

// The encoding of a text file, as a name QStringDecoder knows: "UTF-8", "UTF-16LE" or "UTF-16BE"
// by the byte-order mark; without one "UTF-8" when the bytes are valid UTF-8, else "GB18030"; the
// system code page when the file cannot be read or is no regular file. The bytes are checked in
// blocks, so a large file costs no more memory than a small one.
QString DetectFileEncoding(const QString& path);

// Hands each line of a text file to take, in the encoding DetectFileEncoding names, reading the
// file in blocks: memory follows the longest line, not the file. Lines end at CR LF, LF or CR, and
// a final line break adds no empty line. Only regular files are read, since a device or a pipe
// may never end, and only within the text-file bound of TTableBounds; a line longer than a table
// could hold is refused as it grows. Throws EFileError for all of these and for a file that cannot
// be read.
void ForEachTextFileLine(const QString& fileName, const std::function<void(const QString& line)>& take);

// All lines of a text file as ForEachTextFileLine reads them, within the rows and bytes of
// TTableBounds (EFileError beyond them). One file is read at a time, and a large file read again
// unchanged gives the lines already read, shared rather than copied, so requests that print from
// one file side by side hold it once.
QStringList ReadTextFileLines(const QString& fileName);

// Bytes compressed as one zlib stream and written as Base64 in lines of 76 characters separated by
// CR LF (the form of packed tables and pictures in label files).
QString PackBytes(const QByteArray& bytes);
// The same text in ASCII bytes, as it stands in a UTF-8 file.
QByteArray PackToAscii(const QByteArray& bytes);
// The inverse; throws EConvertError for text that is not Base64 of a zlib stream.
QByteArray UnpackText(const QString& text);
QByteArray UnpackAscii(QByteArrayView text);

// Writes the bytes to path through a temporary file beside it that then replaces it whole, so a
// process killed meanwhile leaves the old file or the new one. The temporary file is created
// exclusively under a name no one can foresee, so a link planted beside the file is never written
// through. The temporary files that killed processes left for this path go first. The file and then
// its folder are synced to the disk before this returns, so a power cut afterwards leaves the new
// file too. Throws EFileError and keeps the old file on failure, except when the folder's sync
// fails: the new file is in place then, but may not survive a power cut.
void WriteFileReplacing(const QString& path, const QByteArray& bytes);

// True for a file that exists and that this user may not write: its owner protected it, and a
// save, which replaces the file whole, would pass over that.
bool IsWriteProtected(const QString& fileName);

// What tells a file's content apart from the content it had when it was last read or written.
struct TFileStamp {
    // -1 for no regular file.
    qint64 size = -1;
    // Device, inode and the times of the last change of content and of the inode, to the
    // nanosecond.
    QByteArray id;
    bool operator==(const TFileStamp& o) const { return size == o.size && id == o.id; }
};

// What a save last wrote to a file. A save of the same bytes to that file, which holds them still,
// has nothing to write: a print job whose labels all printed ends where its claim put the file, so
// it syncs the disk once, not twice. The file's bytes are read back to tell, not its stamp: a
// writer that puts other bytes of the same size in place within the stamp's resolution, or between
// the rename and a stamp's reading, leaves the stamp as it was.
class TWrittenFile {
public:
    void Record(const QString& path, const QByteArray& bytes);
    bool Holds(const QString& path, const QByteArray& bytes) const;

private:
    QString path_;
    QByteArray digest_;
};

// The longest head of a file name that leaves room for `room` more bytes within the system's limit
// on the length of a name (NAME_MAX bytes, in the encoding of file names), cut between characters:
// the whole name when it fits.
QString FileNameHead(const QString& name, int room);

// The whole stream from its start, packed.
QString StreamToPackedText(QIODevice& stream);
// Unpacks the text and writes the bytes into the stream at its position.
void PackedTextToStream(const QString& text, QIODevice& stream);

} // namespace zentrik
