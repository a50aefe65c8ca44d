#pragma once

#include "label/foundation/data_context.h"
#include "platform/database.h"
#include "platform/mem_table.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace zentrik {

// One picture of the built-in library.
struct TSvgLibraryPicture {
    QString Name;
    QByteArray SvgText;
};

// The data module of the shared data: the data table of imported rows, the designer's database
// source, the connection to "vexo.db3" and the built-in SVG picture library.
class TdmBar {
public:
    TdmBar();
    ~TdmBar();

    // Opens "vexo.db3" in the program folder (creating an empty file when it is missing).
    void DataModuleCreate();

    // Empties the "ShowSetting" rows of a grid.
    void GridShowDef(const QString& gridName);

    // Reads the grid captions from the language section "DmBar"; nothing changes without it.
    void UpdateMsg();
    // The caption of a field of the data table or of "ShowSetting".
    QString DisplayLabel(const QString& fieldName) const;
    // Sets the caption of a data-table field for every view of the table.
    void SetDisplayLabel(const QString& fieldName, const QString& label);

    // The designer's data context: the table that its data-table window shows and that its labels
    // embed, and its database source. A print-service request works on a context of its own.
    TDataContext SharedContext() const { return {qrData, sqlSource}; }
    std::shared_ptr<TMemTable> qrData;
    std::shared_ptr<TSqlSource> sqlSource;
    TDbConnection connLite;

    // Runs on every move of the data table's current row (the main window refreshes the label).
    // A move made on another thread is handed to the thread of the application object.
    std::function<void()> RefreshLabel;

    // The picture library: lists 1 to SvgListCount, each a list of pictures in name order.
    static int SvgListCount();
    static QList<TSvgLibraryPicture> SvgList(int n);
    // A picture drawn into a transparent square of size pixels; a null image for an unreadable text.
    static QImage RenderSvg(const QByteArray& svgText, int size);

private:
    void qrDataAfterScroll();

    QHash<QString, QString> displayLabels_;
};

// The process's data module (created at start-up).
extern TdmBar* dmBar;

} // namespace zentrik
