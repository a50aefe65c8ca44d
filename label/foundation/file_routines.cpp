#include "label/foundation/file_routines.h"

#include "platform/exception.h"
#include "platform/locale_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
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
// A label's packed data never unpacks to more: a few kilobytes of deflated zeros could otherwise
// take all memory.
constexpr qsizetype kMaxUnpackedBytes = qsizetype(256) << 20;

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

QByteArray Deflate(const QByteArray& bytes) {
    const qsizetype slices = std::max<qsizetype>(1, (bytes.size() + kSliceSize - 1) / kSliceSize);
    std::vector<QByteArray> parts(static_cast<size_t>(slices));
    std::vector<std::exception_ptr> errors(static_cast<size_t>(slices));
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (qsizetype i = next++; i < slices; i = next++) {
            try {
                parts[size_t(i)] = DeflateSlice(bytes, i * kSliceSize, i == slices - 1);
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

    QByteArray out("\x78\x9C", 2);
    for (const QByteArray& part : parts)
        out.append(part);
    const uLong adler = adler32_z(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                                  size_t(bytes.size()));
    char trailer[4];
    qToBigEndian(quint32(adler), trailer);
    out.append(trailer, 4);
    return out;
}

// Inflates straight into the result. The packed form carries no length: room for sixteen times
// the packed size is set aside first (pages never written take no memory), and it doubles when the
// data expands further, so a hostile text never makes us allocate much more than its data
// actually expands to.
QByteArray Inflate(const QByteArray& packed) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw EConvertError(QStringLiteral("Cannot unpack the data"));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    constexpr qsizetype kFirstRoom = qsizetype(1) << 28;
    QByteArray out;
    out.resize(std::clamp<qsizetype>(packed.size() * 16, 16384, kFirstRoom));
    qsizetype used = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        // One byte beyond the bound is room enough to tell that the data would pass it.
        if (used == out.size())
            out.resize(std::min(out.size() * 2, kMaxUnpackedBytes + 1));
        const qsizetype room = std::min<qsizetype>(out.size() - used, std::numeric_limits<uInt>::max());
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        zs.avail_out = uInt(room);
        status = inflate(&zs, Z_NO_FLUSH);
        used += room - qsizetype(zs.avail_out);
        if (used > kMaxUnpackedBytes) {
            inflateEnd(&zs);
            throw EConvertError(
                QStringLiteral("The packed data unpacks to more than %1 MiB").arg(kMaxUnpackedBytes >> 20));
        }
        if (status == Z_BUF_ERROR && zs.avail_in > 0 && used == out.size())
            status = Z_OK;
    }
    inflateEnd(&zs);
    if (status != Z_STREAM_END)
        throw EConvertError(QStringLiteral("The packed data is damaged"));
    out.truncate(used);
    return out;
}

// Temporary files are named after their file, this mark, the writing process and a counter.
const QString kTemporaryMark = QStringLiteral(".saving-");

bool ProcessIsGone(const QString& pidText) {
    bool ok = false;
    const pid_t pid = pidText.toInt(&ok);
    return ok && pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

void RemoveStaleTemporaries(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = target.fileName() + kTemporaryMark;
    const QDir folder = target.absoluteDir();
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        if (ProcessIsGone(name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0)))
            QFile::remove(folder.filePath(name));
}

// Writes the whole temporary file with the permissions of the file it replaces (none given: the
// defaults); the error text, empty on success.
QString WriteTemporary(const QString& temporary, const QByteArray& bytes,
                       QFileDevice::Permissions permissions) {
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return file.errorString();
    if (permissions != QFileDevice::Permissions())
        file.setPermissions(permissions);
    return QString();
}

} // namespace

QString DetectFileEncoding(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SystemCodePage();
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    return EncodingWithoutBom(bytes);
}

QStringList ReadTextFileLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    QStringDecoder decode(DetectFileEncoding(fileName).toLatin1().constData());
    QString text = decode(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString PackBytes(const QByteArray& bytes) {
    const QByteArray base64 = Deflate(bytes).toBase64();
    QString lines;
    lines.reserve(base64.size() + base64.size() / kLineLength * 2 + 2);
    for (qsizetype i = 0; i < base64.size(); i += kLineLength) {
        if (i > 0)
            lines += QLatin1String("\r\n");
        lines += QLatin1String(base64.constData() + i, std::min(kLineLength, base64.size() - i));
    }
    return lines;
}

QByteArray UnpackText(const QString& text) {
    // Line ends and blanks dropped in one pass, in place.
    QByteArray base64 = text.toLatin1();
    base64.truncate(std::remove_if(base64.begin(), base64.end(),
                                   [](char c) { return c == '\r' || c == '\n' || c == ' '; }) -
                    base64.begin());
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EConvertError(QStringLiteral("The packed text is not Base64"));
    return Inflate(*decoded);
}

void WriteFileReplacing(const QString& path, const QByteArray& bytes) {
    static std::atomic<uint64_t> saves{0};
    // A link stays a link: the file it names is the one replaced.
    const QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    RemoveStaleTemporaries(target);
    const QString temporary =
        QStringLiteral("%1%2%3-%4").arg(target, kTemporaryMark).arg(getpid()).arg(saves++);
    QString error =
        WriteTemporary(temporary, bytes, info.exists() ? info.permissions() : QFileDevice::Permissions());
    if (error.isEmpty() &&
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        error = QString::fromLocal8Bit(std::strerror(errno));
    if (!error.isEmpty()) {
        QFile::remove(temporary);
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, error));
    }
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
