/*
 * Holds the data table, the database source and the settings connection that the designer shares,
 * looks up captions and draws the built-in pictures. The constructor fills the caption map with
 * built-in texts, and UpdateMsg later replaces part of them from the language. A move in the table
 * fires AfterScroll, which leads to RefreshLabel. GridShowDef works on the connection that
 * DataModuleCreate opens, so that call comes first.
 */
#include "label/foundation/dm_bar.h"

#include "label/document/label_data_table.h"
#include "label/foundation/glang.h"
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function of the global namespace
// and does not link from inside another one.
static void InitSvgLibrary() {
    Q_INIT_RESOURCE(svg_library);
}

namespace zentrik {

TdmBar* dmBar = nullptr;

namespace {

constexpr int kSvgLists = 22;

const QString kSection = QStringLiteral("DmBar");

struct TCaption {
    const char* field;
    const char* key;
    const char* builtIn;
};

// Captions that the language section changes, by field, key and built-in text.
const TCaption kCaptions[] = {
    {"id", "ID", "序号"},
    {"print_cnt", "PrintCnt", "打印次数"},
    {"print_time", "PrintTime", "打印时间"},
    {"COL_NAME2", "COL_NAME2", "列名"},
    {"COL_CAPTION", "COL_CAPTION", "标题"},
    {"IS_VISIBLE", "IS_VISIBLE", "显示"},
    {"SHOW_WIDTH", "SHOW_WIDTH", "显示宽度"},
};

// Captions that keep their built-in texts.
const TCaption kFixedCaptions[] = {
    {"COL_NAME", "", "列名"},
    {"SHOW_IDX", "", "顺序"},
};

} // namespace

// Map keys are stored in lower case here and in the setters, which is what lets DisplayLabel find
// a field whatever its case.
TdmBar::TdmBar() : qrData(NewLabelDataTable()), sqlSource(std::make_shared<TSqlSource>()) {
    InitSvgLibrary();
    for (const TCaption& c : kCaptions)
        displayLabels_.insert(QString::fromLatin1(c.field).toLower(), QString::fromUtf8(c.builtIn));
    for (const TCaption& c : kFixedCaptions)
        displayLabels_.insert(QString::fromLatin1(c.field).toLower(), QString::fromUtf8(c.builtIn));
    for (int i = 1; i <= 20; ++i)
        displayLabels_.insert(QStringLiteral("field%1").arg(i), QStringLiteral("字段%1").arg(i));
    qrData->AfterScroll = [this](TMemTable&) { qrDataAfterScroll(); };
    // Until a label opens its own source the connection points at a local Firebird server.
    sqlSource->conn.SetParams({QStringLiteral("DriverID=FB"), QStringLiteral("CharacterSet=UTF8"),
                               QStringLiteral("User_Name=sysdba"), QStringLiteral("Password=quillbark")});
}

TdmBar::~TdmBar() {
    // The table is shared and can outlive this object through a context handed out earlier; its
    // handler captured this and would then call into a destroyed object.
    qrData->AfterScroll = nullptr;
}

void TdmBar::DataModuleCreate() {
    connLite.SetParams({QStringLiteral("DriverID=SQLite"),
                        QStringLiteral("Database=") + ProgramPath(QStringLiteral("vexo.db3")),
                        QStringLiteral("LockingMode=Normal"), QStringLiteral("StringFormat=Unicode")});
    connLite.Open();
}

void TdmBar::GridShowDef(const QString& gridName) {
    TDbQuery cmdShowDef(connLite);
    cmdShowDef.SetSQL(QStringList{QStringLiteral("delete from ShowSetting"),
                                  QStringLiteral("where GRID_NAME = :GRID_NAME;")});
    cmdShowDef.SetParam(QStringLiteral("GRID_NAME"), gridName);
    cmdShowDef.ExecSQL();
}

// Captions set earlier through SetDisplayLabel for these fields are overwritten; the fixed
// captions are left alone.
void TdmBar::UpdateMsg() {
    if (!gLang || gLang->FindNode(kSection).IsNull())
        return;
    const auto text = [](const char* key, const char* builtIn) {
        return gLang->Text(kSection, QString::fromLatin1(key), QString::fromUtf8(builtIn));
    };
    for (const TCaption& c : kCaptions)
        displayLabels_.insert(QString::fromLatin1(c.field).toLower(), text(c.key, c.builtIn));
    // One translated word serves all twenty fields: "Field" gives "Field1" to "Field20".
    const QString field = text("Field", "字段");
    for (int i = 1; i <= 20; ++i)
        displayLabels_.insert(QStringLiteral("field%1").arg(i), field + QString::number(i));
}

// A field without a caption shows its own name, in the case it was passed.
QString TdmBar::DisplayLabel(const QString& fieldName) const {
    return displayLabels_.value(fieldName.toLower(), fieldName);
}

void TdmBar::SetDisplayLabel(const QString& fieldName, const QString& label) {
    displayLabels_.insert(fieldName.toLower(), label);
}

void TdmBar::qrDataAfterScroll() {
    if (!RefreshLabel)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no thread to hand over to, so the call is direct. A
    // queued call runs later and does not hold up the moving thread, so the current row may have
    // moved on by then.
    if (!app || QThread::currentThread() == app->thread())
        RefreshLabel();
    else
        QMetaObject::invokeMethod(app, RefreshLabel, Qt::QueuedConnection);
}

int TdmBar::SvgListCount() {
    return kSvgLists;
}

QList<TSvgLibraryPicture> TdmBar::SvgList(int n) {
    QList<TSvgLibraryPicture> pictures;
    if (n < 1 || n > kSvgLists)
        return pictures;
    // List 3 is read from ":/svglib/03".
    const QDir dir(QStringLiteral(":/svglib/%1").arg(n, 2, 10, QLatin1Char('0')));
    for (const QString& file : dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        QFile svg(dir.filePath(file));
        // A file that does not open is left out; the name loses its four characters ".svg".
        if (svg.open(QIODevice::ReadOnly))
            pictures.append({file.chopped(4), svg.readAll()});
    }
    return pictures;
}

QImage TdmBar::RenderSvg(const QByteArray& svgText, int size) {
    QSvgRenderer renderer(svgText);
    if (!renderer.isValid())
        return QImage();
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Fills the whole square, so a picture that is not square is stretched.
    renderer.render(&painter);
    return image;
}

} // namespace zentrik
