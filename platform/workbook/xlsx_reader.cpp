#include "platform/workbook/xlsx_reader.h"

#include "platform/workbook/sheet_cells.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <zip.h>

namespace zentrik {
namespace {

// An entry larger than this is refused rather than read into memory.
constexpr zip_uint64_t kMaxEntrySize = 1ull << 30;

const char* LocalName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool Is(const pugi::xml_node& node, const char* localName) {
    return std::strcmp(LocalName(node), localName) == 0;
}

pugi::xml_node Child(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_node child : node.children())
        if (Is(child, localName))
            return child;
    return {};
}

// The value of an attribute by its local name, whatever prefix the writer chose.
const char* Attribute(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_attribute a : node.attributes()) {
        const char* colon = std::strrchr(a.name(), ':');
        if (std::strcmp(colon ? colon + 1 : a.name(), localName) == 0)
            return a.value();
    }
    return "";
}

// The text of a string item: its own "t" or its runs' "t" in order; phonetic runs are left out.
QString StringItemText(const pugi::xml_node& item) {
    QString text;
    for (pugi::xml_node part : item.children()) {
        if (Is(part, "t"))
            text += QString::fromUtf8(part.child_value());
        else if (Is(part, "r"))
            text += QString::fromUtf8(Child(part, "t").child_value());
    }
    return text;
}

// The cell's 0-based row and column from a reference such as "AB12"; false when it is not one.
bool ParseReference(const char* ref, int& row, int& column) {
    int c = 0, r = 0, letters = 0, digits = 0;
    for (; *ref >= 'A' && *ref <= 'Z' && letters < 4; ++ref, ++letters)
        c = c * 26 + (*ref - 'A' + 1);
    for (; *ref >= '0' && *ref <= '9' && digits < 8; ++ref, ++digits)
        r = r * 10 + (*ref - '0');
    if (*ref || letters == 0 || digits == 0 || r == 0)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

// The rows of a sheet's sheetData in pieces of a few thousand, so that no document of a whole large
// sheet is built. Text never holds a raw "<", so every row end tag found is one.
class TRowChunks {
public:
    explicit TRowChunks(const QByteArray& xml) : xml_(xml) {
        for (qsizetype at = xml.indexOf("sheetData"); at > 0; at = xml.indexOf("sheetData", at + 1)) {
            const qsizetype open = xml.lastIndexOf('<', at);
            const QByteArray name = xml.mid(open + 1, at + 9 - open - 1);
            if (open < 0 || (name != "sheetData" && !name.endsWith(":sheetData")) || name.contains(' '))
                continue;
            const qsizetype tagEnd = xml.indexOf('>', at);
            if (tagEnd < 0 || xml[tagEnd - 1] == '/')
                return;
            pos_ = tagEnd + 1;
            end_ = xml.indexOf("</" + name + ">", pos_);
            if (end_ < 0)
                throw EWorkbookError(QStringLiteral("A sheet's rows are not closed"));
            rowEnd_ = "</" + name.chopped(9) + "row>";
            return;
        }
    }

    QByteArrayView Next() {
        if (pos_ >= end_)
            return {};
        qsizetype stop = pos_;
        for (int i = 0; i < kRowsPerChunk && stop < end_; ++i) {
            const qsizetype found = xml_.indexOf(rowEnd_, stop);
            stop = found < 0 || found >= end_ ? end_ : found + rowEnd_.size();
        }
        const QByteArrayView chunk = QByteArrayView(xml_).sliced(pos_, stop - pos_);
        pos_ = stop;
        return chunk;
    }

private:
    static constexpr int kRowsPerChunk = 4096;
    const QByteArray& xml_;
    QByteArray rowEnd_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
};

class TXlsxWorkbook : public TWorkbookReader {
public:
    explicit TXlsxWorkbook(const QString& fileName) {
        int error = 0;
        zip_.reset(zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error));
        if (!zip_)
            throw EWorkbookError(QStringLiteral("Not an .xlsx workbook: %1").arg(fileName));
        ReadWorkbook();
    }

    QStringList SheetNames() const override { return names_; }
    TUsedRange UsedRange(int sheet) override { return Sheet(sheet).UsedRange(); }
    QString CellText(int sheet, int row, int column) override { return Sheet(sheet).Text(row, column); }

private:
    // The decompressed bytes of a part; false when the package lacks it.
    bool Bytes(const std::string& name, QByteArray& bytes) const {
        zip_stat_t stat;
        if (zip_stat(zip_.get(), name.c_str(), 0, &stat) != 0)
            return false;
        const QString part = QString::fromStdString(name);
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxEntrySize)
            throw EWorkbookError(QStringLiteral("Workbook part too large: %1").arg(part));
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(zip_.get(), name.c_str(), 0),
                                                                &zip_fclose);
        bytes = QByteArray(qsizetype(stat.size), Qt::Uninitialized);
        if (!file || zip_fread(file.get(), bytes.data(), stat.size) != zip_int64_t(stat.size))
            throw EWorkbookError(QStringLiteral("Workbook part damaged: %1").arg(part));
        return true;
    }

    // Parses a part in place from its decompressed bytes; false when the package lacks it.
    bool Load(pugi::xml_document& doc, const std::string& name) const {
        const QString part = QString::fromStdString(name);
        zip_stat_t stat;
        if (zip_stat(zip_.get(), name.c_str(), 0, &stat) != 0)
            return false;
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxEntrySize)
            throw EWorkbookError(QStringLiteral("Workbook part too large: %1").arg(part));
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(zip_.get(), name.c_str(), 0),
                                                                &zip_fclose);
        char* buffer = static_cast<char*>(pugi::get_memory_allocation_function()(size_t(stat.size) + 1));
        if (!file || !buffer || zip_fread(file.get(), buffer, stat.size) != zip_int64_t(stat.size)) {
            pugi::get_memory_deallocation_function()(buffer);
            throw EWorkbookError(QStringLiteral("Workbook part damaged: %1").arg(part));
        }
        if (!doc.load_buffer_inplace_own(buffer, size_t(stat.size)))
            throw EWorkbookError(QStringLiteral("Workbook part is not XML: %1").arg(part));
        return true;
    }

    // Relationship targets by id, and by type ending, of a part's .rels file, as package paths.
    struct Relations {
        std::map<std::string, std::string> byId;
        std::map<std::string, std::string> byType;
    };
    Relations ReadRelations(const std::string& part) const {
        const size_t slash = part.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
        const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
        Relations rels;
        pugi::xml_document doc;
        if (!Load(doc, relsName))
            return rels;
        for (pugi::xml_node rel : doc.document_element().children()) {
            std::string target = Attribute(rel, "Target");
            target = !target.empty() && target[0] == '/' ? target.substr(1) : folder + target;
            const std::string type = Attribute(rel, "Type");
            rels.byId[Attribute(rel, "Id")] = target;
            rels.byType[type.substr(type.rfind('/') + 1)] = target;
        }
        return rels;
    }

    void ReadWorkbook() {
        const Relations root = ReadRelations("");
        const auto office = root.byType.find("officeDocument");
        const std::string workbookPart = office != root.byType.end() ? office->second : "xl/workbook.xml";
        pugi::xml_document doc;
        if (!Load(doc, workbookPart))
            throw EWorkbookError(QStringLiteral("The package holds no workbook"));
        const Relations rels = ReadRelations(workbookPart);
        const pugi::xml_node workbook = doc.document_element();
        const std::string date1904 = Attribute(Child(workbook, "workbookPr"), "date1904");
        date1904_ = date1904 == "1" || date1904 == "true";
        for (pugi::xml_node sheet : Child(workbook, "sheets").children()) {
            const auto target = rels.byId.find(Attribute(sheet, "id"));
            names_ << QString::fromUtf8(Attribute(sheet, "name"));
            sheetParts_.push_back(target == rels.byId.end() ? std::string() : target->second);
        }
        ReadSharedStrings(rels);
        ReadStyles(rels);
    }

    void ReadSharedStrings(const Relations& rels) {
        const auto part = rels.byType.find("sharedStrings");
        const std::string name = part != rels.byType.end() ? part->second : "xl/sharedStrings.xml";
        pugi::xml_document doc;
        if (!Load(doc, name))
            return;
        for (pugi::xml_node item : doc.document_element().children())
            if (Is(item, "si"))
                sharedStrings_.push_back(StringItemText(item));
    }

    void ReadStyles(const Relations& rels) {
        const auto part = rels.byType.find("styles");
        const std::string name = part != rels.byType.end() ? part->second : "xl/styles.xml";
        pugi::xml_document doc;
        if (!Load(doc, name))
            return;
        const pugi::xml_node styles = doc.document_element();
        QSet<int> dateFormats;
        for (pugi::xml_node fmt : Child(styles, "numFmts").children())
            if (IsDateFormatCode(QString::fromUtf8(Attribute(fmt, "formatCode"))))
                dateFormats.insert(std::atoi(Attribute(fmt, "numFmtId")));
        for (pugi::xml_node xf : Child(styles, "cellXfs").children()) {
            const int id = std::atoi(Attribute(xf, "numFmtId"));
            dateStyles_.push_back(IsBuiltInDateFormat(id) || dateFormats.contains(id));
        }
    }

    TSheetCells& Sheet(int sheet) {
        if (sheet < 0 || sheet >= names_.size())
            throw EWorkbookError(QStringLiteral("No sheet %1 in the workbook").arg(sheet + 1));
        auto found = sheets_.find(sheet);
        if (found == sheets_.end())
            found = sheets_.emplace(sheet, ReadSheet(sheetParts_[size_t(sheet)])).first;
        return found->second;
    }

    TSheetCells ReadSheet(const std::string& part) const {
        QByteArray xml;
        if (part.empty() || !Bytes(part, xml))
            throw EWorkbookError(QStringLiteral("The workbook lacks a sheet's part"));
        TSheetCells cells;
        TRowChunks chunks(xml);
        pugi::xml_document doc;
        int row = -1;
        for (QByteArrayView chunk = chunks.Next(); !chunk.isEmpty(); chunk = chunks.Next()) {
            const QByteArray wrapped = "<d>" + chunk.toByteArray() + "</d>";
            if (!doc.load_buffer(wrapped.constData(), size_t(wrapped.size())))
                throw EWorkbookError(
                    QStringLiteral("Workbook part is not XML: %1").arg(QString::fromStdString(part)));
            for (pugi::xml_node r : doc.document_element().children())
                ReadRow(r, row, cells);
        }
        return cells;
    }

    void ReadRow(const pugi::xml_node& r, int& row, TSheetCells& cells) const {
        const char* number = Attribute(r, "r");
        row = *number ? std::atoi(number) - 1 : row + 1;
        int column = -1;
        for (pugi::xml_node c : r.children()) {
            int cellRow = row;
            if (!ParseReference(Attribute(c, "r"), cellRow, column))
                ++column;
            cells.Set(cellRow, column, CellValue(c));
        }
    }

    QString CellValue(const pugi::xml_node& cell) const {
        const std::string type = Attribute(cell, "t");
        const char* value = Child(cell, "v").child_value();
        if (type == "inlineStr")
            return StringItemText(Child(cell, "is"));
        if (type == "s") {
            const size_t index = size_t(std::strtoul(value, nullptr, 10));
            return index < sharedStrings_.size() ? sharedStrings_[index] : QString();
        }
        if (type == "b")
            return std::strcmp(value, "0") == 0 ? QStringLiteral("False") : QStringLiteral("True");
        if (type == "e" || type == "str")
            return QString::fromUtf8(value);
        if (type == "d")
            return IsoDateText(QString::fromUtf8(value));
        if (!*value)
            return QString();
        const double number = std::strtod(value, nullptr);
        const size_t style = size_t(std::atoi(Attribute(cell, "s")));
        return style < dateStyles_.size() && dateStyles_[style] ? SerialDateText(number, date1904_)
                                                                : NumberText(number);
    }

    static QString IsoDateText(const QString& value) {
        const QDateTime dt = QDateTime::fromString(value, Qt::ISODate);
        if (!dt.isValid())
            return value;
        return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                    : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }

    std::unique_ptr<zip_t, decltype(&zip_discard)> zip_{nullptr, &zip_discard};
    bool date1904_ = false;
    QStringList names_;
    std::vector<std::string> sheetParts_;
    std::vector<QString> sharedStrings_;
    std::vector<bool> dateStyles_;
    std::map<int, TSheetCells> sheets_;
};

} // namespace

std::unique_ptr<TWorkbookReader> OpenXlsxWorkbook(const QString& fileName) {
    return std::make_unique<TXlsxWorkbook>(fileName);
}

} // namespace zentrik
