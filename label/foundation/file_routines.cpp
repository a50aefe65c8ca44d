#include "label/foundation/file_routines.h"

#include "label/foundation/glang.h"
#include "label/foundation/log.h"
#include "platform/exception.h"
#include "platform/large_buffer.h"
#include "platform/locale_info.h"
#include "platform/message_texts.h"
#include "platform/process_temp_folder.h"
#include "platform/table_bounds.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace zentrik {

namespace {

constexpr qsizetype kLineLength = 76;

// Large data is deflated in slices of 1 MiB on all cores, each slice primed with the 32 KiB before
// it and ended on a byte boundary (a sync flush), the last one finishing the stream. The slices
// joined behind one zlib header and the Adler-32 of the whole data form one ordinary zlib stream;
// the slicing is fixed, so the bytes do not depend on the number of cores. The fastest level packs
// label tables (short repeated texts) nearly as well as the default at a fraction of the time; the
// header's level bits are only informative, so every reader takes the stream alike.
constexpr qsizetype kSliceSize = 1 << 20;
constexpr qsizetype kWindowSize = 32 * 1024;
// A label's packed data never unpacks to more than a table may take: a few kilobytes of deflated
// zeros could otherwise take all memory.
constexpr qsizetype kMaxUnpackedBytes = TTableBounds::kMaxBytes;

QByteArray DeflateSlice(const QByteArray& bytes, qsizetype begin, bool last) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EConvertError(QStringLiteral("Cannot compress the data"));
    const auto* data = reinterpret_cast<const Bytef*>(bytes.constData());
    if (begin > 0) {
        const qsizetype window = std::min(begin, kWindowSize);
        deflateSetDictionary(&zs, data + begin - window, uInt(window));
    }
    const qsizetype length = std::min(kSliceSize, bytes.size() - begin);
    QByteArray out(qsizetype(deflateBound(&zs, uLong(length)) + 16), Qt::Uninitialized);
    zs.next_in = const_cast<Bytef*>(data + begin);
    zs.avail_in = uInt(length);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, last ? Z_FINISH : Z_SYNC_FLUSH);
    out.resize(out.size() - qsizetype(zs.avail_out));
    deflateEnd(&zs);
    if (rc != (last ? Z_STREAM_END : Z_OK) || zs.avail_in != 0)
        throw EConvertError(QStringLiteral("Cannot compress the data"));
    return out;
}

// The deflated slices behind one zlib header, ending with the Adler-32 of the whole data.
std::vector<QByteArray> Deflate(const QByteArray& bytes) {
    const qsizetype slices = std::max<qsizetype>(1, (bytes.size() + kSliceSize - 1) / kSliceSize);
    std::vector<QByteArray> parts(static_cast<size_t>(slices) + 2);
    std::vector<std::exception_ptr> errors(static_cast<size_t>(slices));
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (qsizetype i = next++; i < slices; i = next++) {
            try {
                parts[size_t(i) + 1] = DeflateSlice(bytes, i * kSliceSize, i == slices - 1);
            } catch (...) {
                errors[size_t(i)] = std::current_exception();
            }
        }
    };
    const qsizetype threads = std::min<qsizetype>(slices, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (qsizetype t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);

    parts.front() = QByteArray("\x78\x9C", 2);
    const uLong adler = adler32_z(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                                  size_t(bytes.size()));
    parts.back().resize(4);
    qToBigEndian(quint32(adler), parts.back().data());
    return parts;
}

// Base64 of the pieces taken as one sequence, in lines separated by CR LF. The pieces are encoded
// in blocks of whole lines, so no block needs padding but the last.
QByteArray Base64Lines(const std::vector<QByteArray>& pieces) {
    constexpr qsizetype kLineBytes = kLineLength / 4 * 3;
    constexpr qsizetype kBlockBytes = kLineBytes * 1024;
    qsizetype total = 0;
    for (const QByteArray& piece : pieces)
        total += piece.size();
    const qsizetype chars = (total + 2) / 3 * 4;
    const qsizetype lines = (chars + kLineLength - 1) / kLineLength;
    QByteArray out = UninitializedBuffer(chars + std::max<qsizetype>(lines - 1, 0) * 2);
    char* to = out.data();
    auto encode = [&](const char* block, qsizetype size) {
        const QByteArray base64 = QByteArray::fromRawData(block, size).toBase64();
        for (qsizetype i = 0; i < base64.size(); i += kLineLength) {
            if (to != out.data()) {
                *to++ = '\r';
                *to++ = '\n';
            }
            const qsizetype n = std::min(kLineLength, base64.size() - i);
            std::memcpy(to, base64.constData() + i, size_t(n));
            to += n;
        }
    };
    std::vector<char> block(static_cast<size_t>(kBlockBytes));
    qsizetype filled = 0;
    for (const QByteArray& piece : pieces) {
        for (qsizetype at = 0; at < piece.size();) {
            const qsizetype n = std::min(kBlockBytes - filled, piece.size() - at);
            std::memcpy(block.data() + filled, piece.constData() + at, size_t(n));
            filled += n;
            at += n;
            if (filled == kBlockBytes) {
                encode(block.data(), filled);
                filled = 0;
            }
        }
    }
    if (filled > 0)
        encode(block.data(), filled);
    return out;
}

// Inflates data given in pieces straight into the result. The packed form carries no length: room
// for sixteen times the packed size is set aside first (pages never written take no memory), and
// it doubles when the data expands further, so a hostile text never makes us allocate much more
// than its data actually expands to.
class Inflater {
public:
    explicit Inflater(qsizetype packedSize)
        : out_(UninitializedBuffer(std::clamp<qsizetype>(packedSize * 16, 16384, kFirstRoom))) {
        if (inflateInit(&zs_) != Z_OK)
            throw EConvertError(QStringLiteral("Cannot unpack the data"));
    }
    ~Inflater() { inflateEnd(&zs_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates the piece and all output it allows; input after the end of the stream is ignored.
    void Feed(const QByteArray& piece) {
        zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
        zs_.avail_in = uInt(piece.size());
        while (status_ == Z_OK) {
            // One byte beyond the bound is room enough to tell that the data would pass it.
            if (used_ == out_.size())
                out_.resize(std::min(out_.size() * 2, kMaxUnpackedBytes + 1));
            const qsizetype room = std::min<qsizetype>(out_.size() - used_, std::numeric_limits<uInt>::max());
            zs_.next_out = reinterpret_cast<Bytef*>(out_.data() + used_);
            zs_.avail_out = uInt(room);
            const int status = inflate(&zs_, Z_NO_FLUSH);
            used_ += room - qsizetype(zs_.avail_out);
            if (used_ > kMaxUnpackedBytes)
                throw EConvertError(MessageText(TMsg::UnpackTooLarge).arg(kMaxUnpackedBytes >> 20));
            // Without progress, or with room left over, the piece is used up.
            if (status == Z_BUF_ERROR || (status == Z_OK && zs_.avail_out > 0))
                return;
            status_ = status;
        }
    }

    QByteArray Finish() {
        if (status_ != Z_STREAM_END)
            throw EConvertError(MessageText(TMsg::PackedDamaged));
        out_.truncate(used_);
        return std::move(out_);
    }

private:
    static constexpr qsizetype kFirstRoom = qsizetype(1) << 28;
    QByteArray out_;
    z_stream zs_{};
    qsizetype used_ = 0;
    int status_ = Z_OK;
};

constexpr qsizetype kReadBlock = qsizetype(1) << 20;
// A text held in memory takes two bytes a character, as it does in a table.
constexpr qsizetype kMaxCharacters = TTableBounds::kMaxBytes / 2;
// Smaller files are read again at every use; larger ones are shared while unchanged.
constexpr qsizetype kShareFrom = qsizetype(1) << 20;

// Opens a regular file for reading and throws EFileError for anything else. Opening does not wait
// for a writer, which a pipe would, and the kind is checked on the opened file itself, so nothing
// can be swapped in between the check and the reading.
void OpenRegularFile(QFile& file, const QString& fileName) {
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw EFileError(
            QStringLiteral("%1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw EFileError(QStringLiteral("%1: %2").arg(fileName, MessageText(TMsg::NotRegularFile)));
    }
    if (info.st_size > TTableBounds::kMaxTextFileBytes) {
        ::close(fd);
        throw EFileError(
            QStringLiteral("%1: %2").arg(fileName, MessageText(TMsg::TextFileSizeBound)
                                                       .arg(double(info.st_size) / (1 << 20), 0, 'f', 1)
                                                       .arg(TTableBounds::kMaxTextFileBytes >> 20)));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw EFileError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
}

// Reads an open file in blocks, never more than the text-file bound however the file grows.
class BlockReader {
public:
    BlockReader(QFile& file, const QString& fileName) : file_(file), fileName_(fileName) {}

    // Reads the next block; false at the end of the file.
    bool Next() {
        block_.resize(kReadBlock);
        const qint64 n = file_.read(block_.data(), kReadBlock);
        if (n < 0)
            throw EFileError(QStringLiteral("%1: %2").arg(fileName_, file_.errorString()));
        block_.resize(qsizetype(n));
        total_ += n;
        if (total_ > TTableBounds::kMaxTextFileBytes)
            throw EFileError(QStringLiteral("%1: %2").arg(
                fileName_, MessageText(TMsg::TextFileTooLarge).arg(TTableBounds::kMaxTextFileBytes >> 20)));
        return n > 0;
    }
    const QByteArray& Block() const { return block_; }

private:
    QFile& file_;
    const QString& fileName_;
    QByteArray block_;
    qint64 total_ = 0;
};

// The encoding by the byte-order mark, else by whether all bytes are valid UTF-8, checked block by
// block.
QString EncodingOf(QFile& file, const QString& fileName) {
    const QByteArray head = file.peek(3);
    if (head.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (head.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (head.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    QStringDecoder utf8(QStringDecoder::Utf8);
    BlockReader reader(file, fileName);
    while (reader.Next()) {
        [[maybe_unused]] const QString decoded = utf8(reader.Block());
        if (utf8.hasError())
            return QStringLiteral("GB18030");
    }
    return QStringLiteral("UTF-8");
}

// Cuts decoded text, given in pieces, into lines; a CR ending one piece and the LF starting the
// next make one line break.
class LineSplitter {
public:
    LineSplitter(const QString& fileName, const std::function<void(const QString&)>& take)
        : fileName_(fileName), take_(take) {}

    void Feed(QStringView text) {
        if (text.isEmpty())
            return;
        qsizetype start = afterCR_ && text.front() == u'\n' ? 1 : 0;
        afterCR_ = false;
        qsizetype cr = text.indexOf(u'\r', start);
        qsizetype lf = text.indexOf(u'\n', start);
        while (cr >= 0 || lf >= 0) {
            const qsizetype end = cr < 0 ? lf : lf < 0 ? cr : std::min(cr, lf);
            Append(text.sliced(start, end - start));
            Take();
            start = end + 1;
            if (end == cr) {
                afterCR_ = start == text.size();
                if (!afterCR_ && text[start] == u'\n')
                    ++start;
                cr = text.indexOf(u'\r', start);
            }
            if (lf >= 0 && lf < start)
                lf = text.indexOf(u'\n', start);
        }
        Append(text.sliced(start));
    }
    void Finish() {
        if (!line_.isEmpty())
            Take();
    }

private:
    void Append(QStringView part) {
        if (line_.size() + part.size() > kMaxCharacters)
            throw EFileError(QStringLiteral("%1: %2").arg(
                fileName_,
                MessageText(TMsg::TextLineTooLong).arg(number_ + 1).arg(kMaxCharacters / 1'000'000)));
        line_.append(part);
    }
    void Take() {
        take_(line_);
        line_.resize(0);
        ++number_;
    }

    const QString& fileName_;
    const std::function<void(const QString&)>& take_;
    QString line_;
    qsizetype number_ = 0;
    bool afterCR_ = false;
};

TFileStamp StampOf(const QString& fileName) {
    TFileStamp stamp;
    struct stat info {};
    if (stat(QFile::encodeName(fileName).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return stamp;
    stamp.size = qint64(info.st_size);
    stamp.id = QByteArray::number(qulonglong(info.st_dev)) + ':' +
               QByteArray::number(qulonglong(info.st_ino)) + ':' +
               QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' +
               QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + ':' +
               QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + '.' +
               QByteArray::number(qlonglong(info.st_ctim.tv_nsec));
    return stamp;
}

// The lines of the large file read last, while it is unchanged.
struct SharedLines {
    TFileStamp stamp;
    QStringList lines;
};

QString SystemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Temporary files are named "<file name>.saving-<process id>-XXXXXX", the X random as mkstemp
// makes them; a name too long for that room gives its head only.
const QString kTemporaryMark = QStringLiteral(".saving-");
constexpr int kRandomChars = 6;
// The mark, a process id of up to ten digits, a dash and the random characters.
constexpr int kTemporaryRoom = 8 + 10 + 1 + kRandomChars;
constexpr int kCreateAttempts = 100;

QString TemporaryPrefix(const QString& target) {
    return FileNameHead(QFileInfo(target).fileName(), kTemporaryRoom) + kTemporaryMark;
}

// Only names of exactly that form, and no link, go: a file whose own name merely starts like
// another's temporary file stays.
void RemoveStaleTemporaries(const QString& target) {
    const QString prefix = TemporaryPrefix(target);
    const QRegularExpression pattern(QStringLiteral("^%1([0-9]{1,10})-[A-Za-z0-9]{%2}$")
                                         .arg(QRegularExpression::escape(prefix))
                                         .arg(kRandomChars));
    const QDir folder = QFileInfo(target).absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!name.startsWith(prefix))
            continue;
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch() && ProcessIsGone(match.captured(1).toLongLong()))
            QFile::remove(folder.filePath(name));
    }
}

// Creates the temporary file for target exclusively and never through a link, under a fresh
// random name; the descriptor, or -1 with errno set.
int CreateTemporary(const QString& target, QString& name) {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QString prefix = QFileInfo(target).absoluteDir().filePath(TemporaryPrefix(target)) +
                           QString::number(getpid()) + QLatin1Char('-');
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        QString random;
        for (int i = 0; i < kRandomChars; ++i)
            random += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)]);
        name = prefix + random;
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes the whole temporary file with the permissions of the file it replaces (none there: the
// defaults), syncs it to the disk and closes it; the error text, empty on success. Without the sync
// a power cut after the rename could leave the name on a file whose bytes never reached the disk.
QString WriteTemporary(int fd, const QByteArray& bytes, const QString& target) {
    QString error;
    struct stat old {};
    if (stat(QFile::encodeName(target).constData(), &old) == 0 && fchmod(fd, old.st_mode & 07777) != 0)
        error = SystemError(errno);
    for (qsizetype at = 0; error.isEmpty() && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = SystemError(n < 0 ? errno : EIO);
        else
            at += n;
    }
    if (error.isEmpty() && ::fsync(fd) != 0)
        error = SystemError(errno);
    if (::close(fd) != 0 && error.isEmpty())
        error = SystemError(errno);
    return error;
}

// Syncs the folder that holds target, so that the rename which put the file there survives a power
// cut; the error text, empty on success. A file system that has no sync for folders (EINVAL) keeps
// its renames as it can, as it did before.
QString SyncFolder(const QString& target) {
    const int fd = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SystemError(errno);
    const QString error = ::fsync(fd) != 0 && errno != EINVAL ? SystemError(errno) : QString();
    ::close(fd);
    return error;
}

} // namespace

QString DetectFileEncoding(const QString& path) {
    QFile file;
    try {
        OpenRegularFile(file, path);
        return EncodingOf(file, path);
    } catch (const EFileError&) {
        return SystemCodePage();
    }
}

void ForEachTextFileLine(const QString& fileName, const std::function<void(const QString& line)>& take) {
    QFile file;
    OpenRegularFile(file, fileName);
    QStringDecoder decode(EncodingOf(file, fileName).toLatin1().constData());
    file.seek(0);
    LineSplitter lines(fileName, take);
    bool first = true;
    BlockReader reader(file, fileName);
    while (reader.Next()) {
        QString text = decode(reader.Block());
        if (first && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        first = text.isEmpty() && first;
        lines.Feed(text);
    }
    lines.Finish();
}

QStringList ReadTextFileLines(const QString& fileName) {
    static std::mutex mutex;
    static SharedLines shared;
    const std::lock_guard lock(mutex);
    const TFileStamp stamp = StampOf(fileName);
    if (stamp.size >= kShareFrom && stamp == shared.stamp)
        return shared.lines;
    shared = {};
    QStringList lines;
    qsizetype characters = 0;
    ForEachTextFileLine(fileName, [&](const QString& line) {
        characters += line.size();
        if (lines.size() >= TTableBounds::kMaxRows || characters > kMaxCharacters)
            throw EFileError(QStringLiteral("%1: %2").arg(fileName, MessageText(TMsg::TextFileTooManyLines)
                                                                        .arg(TTableBounds::kMaxRows)
                                                                        .arg(kMaxCharacters / 1'000'000)));
        // A copy of its own size: the reader's line keeps its room for the next one.
        lines.append(QString(line.constData(), line.size()));
    });
    if (stamp.size >= kShareFrom)
        shared = {stamp, lines};
    return lines;
}

QByteArray PackToAscii(const QByteArray& bytes) {
    return Base64Lines(Deflate(bytes));
}

QString PackBytes(const QByteArray& bytes) {
    return QString::fromLatin1(PackToAscii(bytes));
}

// The Base64 text goes to the inflater in blocks as it is read, line ends and blanks dropped, so
// neither the whole decoded data nor a copy of the text is ever held.
QByteArray UnpackAscii(QByteArrayView text) {
    constexpr qsizetype kBlockChars = 64 * 1024;
    Inflater inflater(text.size() / 4 * 3);
    std::vector<char> block(static_cast<size_t>(kBlockChars));
    qsizetype filled = 0;
    auto feed = [&](bool last) {
        const QByteArray chars = QByteArray::fromRawData(block.data(), filled);
        // Padding ends the text: a block before the last may not hold any.
        const auto decoded = QByteArray::fromBase64Encoding(chars, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || (!last && chars.contains('=')))
            throw EConvertError(MessageText(TMsg::PackedNotBase64));
        inflater.Feed(*decoded);
        filled = 0;
    };
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == ' ')
            continue;
        if (filled == kBlockChars)
            feed(false);
        block[size_t(filled++)] = c;
    }
    feed(true);
    return inflater.Finish();
}

QByteArray UnpackText(const QString& text) {
    return UnpackAscii(text.toLatin1());
}

void WriteFileReplacing(const QString& path, const QByteArray& bytes) {
    // A link stays a link: the file it names is the one replaced.
    const QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    RemoveStaleTemporaries(target);
    QString temporary;
    const int fd = CreateTemporary(target, temporary);
    QString error = fd < 0 ? SystemError(errno) : WriteTemporary(fd, bytes, target);
    if (error.isEmpty() &&
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        error = SystemError(errno);
    if (!error.isEmpty() && fd >= 0)
        ::unlink(QFile::encodeName(temporary).constData());
    // Once the folder is synced the new file is the one a power cut leaves; a folder that cannot be
    // synced fails the save, since what it wrote may not last (a print's claim then prints nothing).
    if (error.isEmpty())
        error = SyncFolder(target);
    if (!error.isEmpty()) {
        // The system's reason is in English: the log keeps it, the user reads the language's text.
        if (gLog)
            gLog->WriteString(QStringLiteral("EFileError"), QStringLiteral("%1: %2").arg(path, error));
        throw EFileError(GLangMsg(&TGLang::sMsgCannotWriteFile).arg(path));
    }
}

namespace {

QByteArray Digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// True when the file at path holds exactly bytes; a file of another size is not read.
bool FileHolds(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    return file.read(bytes.size() + 1) == bytes;
}

} // namespace

void TWrittenFile::Record(const QString& path, const QByteArray& bytes) {
    path_ = path;
    digest_ = Digest(bytes);
}

bool TWrittenFile::Holds(const QString& path, const QByteArray& bytes) const {
    return !digest_.isEmpty() && path == path_ && Digest(bytes) == digest_ && FileHolds(path, bytes);
}

bool IsWriteProtected(const QString& fileName) {
    return faccessat(AT_FDCWD, QFile::encodeName(fileName).constData(), W_OK, AT_EACCESS) != 0 &&
           errno == EACCES;
}

QString FileNameHead(const QString& name, int room) {
    const QByteArray bytes = QFile::encodeName(name);
    qsizetype end = NAME_MAX - room;
    if (bytes.size() <= end)
        return name;
    // A byte 10xxxxxx goes on a UTF-8 sequence: the cut falls before the sequence's first byte.
    while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80)
        --end;
    return QFile::decodeName(bytes.left(end));
}

QString StreamToPackedText(QIODevice& stream) {
    stream.seek(0);
    return PackBytes(stream.readAll());
}

void PackedTextToStream(const QString& text, QIODevice& stream) {
    const QByteArray bytes = UnpackText(text);
    if (stream.write(bytes) != bytes.size())
        throw EFileError(QStringLiteral("Cannot write the unpacked data: %1").arg(stream.errorString()));
}

} // namespace zentrik
