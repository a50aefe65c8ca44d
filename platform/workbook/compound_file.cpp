/*
 * Extracts one named stream from an OLE compound file held in memory. The constructor checks the
 * header, gathers the sector allocation table (FAT) and uses it to read the directory into
 * 128-byte entries. Stream then looks a name up in those entries and follows the stream's chain of
 * sectors, through the FAT for large streams or through the mini FAT for small ones. Reads of
 * numbers, sectors and chains are checked against the data they come from, and a failed check ends
 * in EWorkbookError.
 */
#include "platform/workbook/compound_file.h"

#include "platform/message_texts.h"
#include "platform/workbook/workbook_reader.h"

#include <algorithm>
#include <vector>

namespace zentrik {
namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr qsizetype kDirectoryEntry = 128;

[[noreturn]] void Damaged(const char* what) {
    throw EWorkbookError(MessageText(TMsg::CompoundDamaged).arg(QLatin1String(what)));
}

// A little-endian number of `size` bytes, checked against the data.
uint32_t Number(const QByteArray& bytes, qsizetype offset, int size) {
    if (offset < 0 || offset + size > bytes.size())
        Damaged("truncated");
    uint32_t value = 0;
    // Goes from the last byte to the first, so the bytes 34 12 (hex) give 0x12 and then 0x1234.
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | uint8_t(bytes.at(offset + i));
    return value;
}

uint32_t U32(const QByteArray& bytes, qsizetype offset) {
    return Number(bytes, offset, 4);
}

class TCompoundFile {
public:
    explicit TCompoundFile(const QByteArray& file) : file_(file) {
        if (!file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) || file.size() < 512)
            Damaged("signature");
        // The header stores the sector size as a power of two: 9 gives 512 bytes and 12 gives
        // 4096. Other values are refused before anything is divided by the size.
        const unsigned shift = Number(file, 30, 2);
        if (shift != 9 && shift != 12)
            Damaged("sector size");
        sectorSize_ = qsizetype(1) << shift;
        // The FAT must be complete before the directory is read, because the directory is itself a
        // chain of sectors.
        ReadFat();
        const QByteArray directory = Chain(fat_, U32(file, 48), sectorSize_, -1, false);
        for (qsizetype at = 0; at + kDirectoryEntry <= directory.size(); at += kDirectoryEntry)
            entries_.push_back(directory.mid(at, kDirectoryEntry));
        if (entries_.empty())
            Damaged("directory");
    }

    QByteArray Stream(const QStringList& names) const {
        for (const QByteArray& entry : entries_) {
            const int nameBytes = int(Number(entry, 64, 2));
            // The length counts bytes including the terminating NUL, so "Book" is stored as 10 and
            // gives 10 / 2 - 1 = 4 characters. The clamp keeps a wrong length inside the 64-byte
            // name field.
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.constData()),
                                                    std::clamp(nameBytes / 2 - 1, 0, 31));
            // Type 2 marks a stream; storages, the root and unused entries are passed over even if
            // their name matches.
            if (entry[66] != 2 || !names.contains(name, Qt::CaseInsensitive))
                continue;
            const uint32_t size = U32(entry, 120);
            // The header's cutoff decides where the data lives: a stream smaller than it is in the
            // mini stream, and its start is then a mini sector number, not a sector of the file.
            if (size < U32(file_, 56))
                return MiniStream(U32(entry, 116), size);
            return Chain(fat_, U32(entry, 116), sectorSize_, size, false);
        }
        throw EWorkbookError(MessageText(TMsg::NoWorkbookStream));
    }

private:
    QByteArray Sector(uint32_t id) const {
        // The header takes up the place of one sector, so with 512-byte sectors sector 0 starts at
        // byte 512.
        const qsizetype at = (qsizetype(id) + 1) * sectorSize_;
        if (at + sectorSize_ > file_.size())
            Damaged("sector beyond the file");
        return file_.mid(at, sectorSize_);
    }

    void ReadFat() {
        const uint32_t count = U32(file_, 44);
        std::vector<uint32_t> fatSectors;
        // The header itself lists up to 109 FAT sectors; further ones are listed in the DIFAT
        // sectors followed below.
        for (qsizetype i = 0; i < 109 && fatSectors.size() < count; ++i)
            fatSectors.push_back(U32(file_, 76 + 4 * i));
        uint32_t difat = U32(file_, 68);
        // The last number of a DIFAT sector links to the next one, so a 512-byte sector lists 127
        // FAT sectors.
        const qsizetype perSector = sectorSize_ / 4 - 1;
        for (qsizetype guard = 0; fatSectors.size() < count && difat < kEndOfChain; ++guard) {
            // A chain with more links than the file has sectors must be going round in a circle.
            if (guard > file_.size() / sectorSize_)
                Damaged("DIFAT loop");
            const QByteArray sector = Sector(difat);
            for (qsizetype i = 0; i < perSector && fatSectors.size() < count; ++i)
                fatSectors.push_back(U32(sector, 4 * i));
            difat = U32(sector, 4 * perSector);
        }
        if (fatSectors.size() < count || qsizetype(count) > file_.size() / sectorSize_)
            Damaged("FAT");
        for (uint32_t id : fatSectors) {
            const QByteArray sector = Sector(id);
            for (qsizetype i = 0; i < sectorSize_ / 4; ++i)
                fat_.push_back(U32(sector, 4 * i));
        }
    }

    // The bytes of a chain of sectors; size < 0 reads the whole chain. Mini sectors come out of
    // the mini stream.
    QByteArray Chain(const std::vector<uint32_t>& table, uint32_t start, qsizetype sectorSize, qsizetype size,
                     bool mini) const {
        QByteArray bytes;
        // A sound chain visits each sector once, so it is never longer than the sectors there are.
        const qsizetype maxSteps = (mini ? miniStream_.size() : file_.size()) / sectorSize;
        uint32_t id = start;
        // With table[5] = 6 and table[6] = kEndOfChain, a start of 5 reads sectors 5 and 6. A
        // known size also stops the walk once enough bytes are collected.
        for (qsizetype steps = 0; id < kEndOfChain && (size < 0 || bytes.size() < size); ++steps) {
            if (id >= table.size() || steps >= maxSteps)
                Damaged("chain");
            if (mini) {
                const qsizetype at = qsizetype(id) * sectorSize;
                if (at + sectorSize > miniStream_.size())
                    Damaged("mini sector");
                bytes += miniStream_.mid(at, sectorSize);
            } else {
                bytes += Sector(id);
            }
            id = table[id];
        }
        if (size >= 0 && bytes.size() < size)
            Damaged("stream shorter than its size");
        // Whole sectors were appended, so the tail is cut off: a 100-byte mini stream is read as
        // two 64-byte sectors and shortened from 128 bytes.
        return size < 0 ? bytes : bytes.left(size);
    }

    QByteArray MiniStream(uint32_t start, qsizetype size) const {
        // The first directory entry is the root, whose own chain holds the mini stream.
        // miniStream_ must be filled before the last Chain call, which both reads from it and
        // takes its step limit from it.
        const QByteArray& root = entries_.front();
        miniStream_ = Chain(fat_, U32(root, 116), sectorSize_, U32(root, 120), false);
        const QByteArray miniFatBytes = Chain(fat_, U32(file_, 60), sectorSize_, -1, false);
        std::vector<uint32_t> miniFat;
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            miniFat.push_back(U32(miniFatBytes, i));
        return Chain(miniFat, start, 64, size, true);
    }

    // Only a reference is kept, so the file's bytes must outlive this object.
    const QByteArray& file_;
    qsizetype sectorSize_ = 512;
    std::vector<uint32_t> fat_;
    std::vector<QByteArray> entries_;
    mutable QByteArray miniStream_;
};

} // namespace

QByteArray ReadCompoundStream(const QByteArray& file, const QStringList& names) {
    return TCompoundFile(file).Stream(names);
}

} // namespace zentrik
