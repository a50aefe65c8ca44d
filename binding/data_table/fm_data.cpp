/*
 * Shows the rows of a shared data table in a grid and lets the user import, export, clear,
 * generate and locate them, while the document in aLabelPrint holds the settings. The table's
 * cursor is the single current record: clicking a row moves it, and FollowCurrentRow moves the
 * grid after it. ReadSetting must run once a document is attached and before anything calls
 * WriteSetting, or the controls' defaults overwrite the stored settings. Imports read into a
 * separate table first and replace the rows only on success, both from the menu and from the timer
 * that watches the chosen file. Commands that change the rows end in RefreshGrid, which brings
 * model, row heights, current row and count back in line.
 */
#include "binding/data_table/fm_data.h"

#include "binding/data_table/data_import_export.h"
#include "binding/data_table/fm_batch_gen_no_repeat.h"
#include "binding/data_table/mem_table_model.h"
#include "label/document/label_data_table.h"
#include "label/document/label_print.h"
#include "label/foundation/conversions.h"
#include "label/foundation/dm_bar.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "platform/canvas.h"
#include "platform/mem_table.h"
#include "platform/message_box.h"
#include "platform/xml_node.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace zentrik {

// The destructor resets this pointer, so code that uses it after the window may have closed must
// test for null. The constructor does not set it.
TFmData* FmData = nullptr;

namespace {

const QString kSection = QStringLiteral("FmData");
// Rows grow to their text only up to this count: measuring every row of a large table would stall
// the window for seconds.
constexpr int kMaxRowsToFit = 2000;
// Half a millisecond in days: file times equal after a round trip through the label file.
constexpr double kSameTime = 0.5 / 86400000.0;

// The order here is the column order of the grid. The exports build their own lists: text files
// leave out all three leading columns, Excel files leave out only id.
QStringList GridColumns() {
    return QStringList{QStringLiteral("id"), QStringLiteral("print_cnt"), QStringLiteral("print_time")} +
           DataFieldNames();
}

// Looks the caption up at each call, so labels set later by UpdateMsg are found without rebuilding
// the model. With no dmBar the bare field name serves as caption.
QString DisplayLabelOf(const QString& field) {
    return dmBar ? dmBar->DisplayLabel(field) : field;
}

// A file name made from imported data: nothing in it may leave the chosen folder.
QString SafeFileName(const QString& text) {
    // These two names consist of permitted characters but mean a folder, so the replacement loop
    // below would let them through. Dots inside a longer name, as in "a.b", stay.
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return QStringLiteral("_");
    QString name = text;
    // Control characters and those Windows forbids in file names become underscores one for one:
    // "A/B:1" gives "A_B_1". The length stays the same, and different texts can end up with one
    // name.
    for (QChar& ch : name)
        if (ch.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(ch))
            ch = QLatin1Char('_');
    return name;
}

// Widens each column that is narrower than its caption in the header's font, so no caption is cut
// in any language; the rows are not measured, since a table may hold a million of them.
void FitColumnsToCaptions(QHeaderView* header) {
    // Sections only ever grow here: one of 100 pixels with a caption needing 140 becomes 140,
    // while one of 180 keeps its width. Repeated calls therefore do no harm to columns the user
    // has widened.
    for (int i = 0; i < header->count(); ++i)
        header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
}

// Reads the row under the table's cursor and does not move it, so callers place the cursor first
// and must make sure there is a row.
int PrintCount(const TMemTable& table) {
    return VarAsInt(table.FieldValue(QStringLiteral("print_cnt")));
}

} // namespace

// The model is built from the member table_, because the parameter has been moved from by then.
// Members are initialised in the order the class declares them, so table_ has to stay declared
// ahead of model_.
TFmData::TFmData(std::shared_ptr<TMemTable> table, QWidget* parent)
    : TVexoForm<QDialog>(parent), rgPrintPos1(new QGroupBox(QStringLiteral("打印开始位置"), this)),
      rgMoveStep1(new QGroupBox(QStringLiteral("每打印一笔"), this)),
      cbPrintOnce1(new QCheckBox(QStringLiteral("防重复打印"), this)),
      Check_AutoImport1(new QCheckBox(QStringLiteral("自动导入"), this)),
      Check_IgnoreFirstLine1(new QCheckBox(QStringLiteral("跳过首行"), this)),
      Edit_ImportFileName1(new QLineEdit(this)), view1(new QTableView(this)), lblRowCount(new QLabel(this)),
      Timer1(new QTimer(this)), sMsgSureClear(QStringLiteral("确定要清空数据吗?")),
      sMsgClear(QStringLiteral("清空")), sMsgExport(QStringLiteral("数据导出")),
      sMsgExportComplete(QStringLiteral("导出完成")), table_(std::move(table)),
      model_(new TMemTableModel(table_, GridColumns(), DisplayLabelOf, this)),
      printPos_(new QButtonGroup(this)), moveStep_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("FmData"));
    setWindowTitle(QStringLiteral("数据"));
    // The window deletes itself when closed, so it must be created with new and no pointer to it
    // may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // The actions must exist before BuildLayout, which puts them into menus and buttons.
    CreateActions();
    BuildLayout();
    // UpdateMsg sets the filters too, but returns early when the language section is missing; this
    // call makes sure they are filled even then.
    SetDialogFilters();
    // Kept as a replaceable function, so the folder can be supplied without opening a dialog.
    chooseFolder = [this] { return QFileDialog::getExistingDirectory(this); };
    Timer1->setInterval(3000);
    // The timer's work can throw, for example on an unreadable import file, and Qt does not
    // support exceptions leaving a slot, hence the detour through RunGuarded. NewAction wraps the
    // commands in the same way.
    connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded([this] { Timer1Timer(); }); });
    Timer1->start();
    move(168, 460);
    UpdateMsg();
    ShowRowCount();
}

TFmData::~TFmData() {
    // Only the window the pointer refers to may clear it; if another window has taken its place,
    // that one stays reachable.
    if (FmData == this)
        FmData = nullptr;
}

// Creates a command owned by the window and ties it to a member function. Menus and buttons only
// refer to the action, so one change of its text or state reaches each place that shows it.
QAction* TFmData::NewAction(const QString& name, const QString& caption, void (TFmData::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this,
            [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    return action;
}

void TFmData::CreateActions() {
    ActionImportTxt = NewAction(QStringLiteral("ActionImportTxt"), QStringLiteral("导入文本"),
                                &TFmData::ActionImportTxtExecute);
    ActionImportExcel = NewAction(QStringLiteral("ActionImportExcel"), QStringLiteral("导入Excel"),
                                  &TFmData::ActionImportExcelExecute);
    ActionImportCSV = NewAction(QStringLiteral("ActionImportCSV"), QStringLiteral("导入CSV"),
                                &TFmData::ActionImportCSVExecute);
    ActionExportTxt = NewAction(QStringLiteral("ActionExportTxt"), QStringLiteral("导出文本"),
                                &TFmData::ActionExportTxtExecute);
    ActionExportExcel = NewAction(QStringLiteral("ActionExportExcel"), QStringLiteral("导出Excel"),
                                  &TFmData::ActionExportExcelExecute);
    ActionClearNoPrint = NewAction(QStringLiteral("ActionClearNoPrint"), QStringLiteral("清空未打印"),
                                   &TFmData::ActionClearNoPrintExecute);
    ActionClearPrint = NewAction(QStringLiteral("ActionClearPrint"), QStringLiteral("清空已打印"),
                                 &TFmData::ActionClearPrintExecute);
    ActionClearAll = NewAction(QStringLiteral("ActionClearAll"), QStringLiteral("清空所有"),
                               &TFmData::ActionClearAllExecute);
    ActionBatchGen = NewAction(QStringLiteral("ActionBatchGen"), QStringLiteral("数据生成"),
                               &TFmData::ActionBatchGenExecute);
    ActionFirstNoPrint = NewAction(QStringLiteral("ActionFirstNoPrint"), QStringLiteral("快速定位"),
                                   &TFmData::ActionFirstNoPrintExecute);
    ActionGenBmp =
        NewAction(QStringLiteral("ActionGenBmp"), QStringLiteral("生成图片"), &TFmData::ActionGenBmpExecute);
}

QToolButton* TFmData::MenuButton(const QString& name, const QString& caption,
                                 const QList<QAction*>& actions) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    // The button has no command of its own, so a click opens the menu at once.
    button->setPopupMode(QToolButton::InstantPopup);
    // QToolButton does not take ownership of a menu passed to setMenu; making the button its
    // parent gets it deleted along with the button.
    auto* menu = new QMenu(button);
    menu->addActions(actions);
    button->setMenu(menu);
    return button;
}

QToolButton* TFmData::ActionButton(const QString& name, QAction* action) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    // The default action supplies text, tip and enabled state, so captions are changed on the
    // action and not on the button.
    button->setDefaultAction(action);
    return button;
}

void TFmData::BuildLayout() {
    ButtonClear = MenuButton(QStringLiteral("ButtonClear"), QStringLiteral("清空"),
                             {ActionClearNoPrint, ActionClearPrint, ActionClearAll});
    ButtonImport = MenuButton(QStringLiteral("ButtonImport"), QStringLiteral("导入"),
                              {ActionImportTxt, ActionImportExcel, ActionImportCSV});
    ButtonExport = MenuButton(QStringLiteral("ButtonExport"), QStringLiteral("导出"),
                              {ActionExportTxt, ActionExportExcel});
    cxButton2 = ActionButton(QStringLiteral("cxButton2"), ActionBatchGen);
    cxButton3 = ActionButton(QStringLiteral("cxButton3"), ActionFirstNoPrint);
    cxButton8 = ActionButton(QStringLiteral("cxButton8"), ActionGenBmp);
    // Stays hidden until Ctrl+F12 is pressed, see keyPressEvent.
    cxButton8->hide();
    const auto radioGroup = [](QGroupBox* box, QButtonGroup* group, QRadioButton** items, const char* first,
                               const char* second) {
        auto* layout = new QVBoxLayout(box);
        for (int i = 0; i < 2; ++i) {
            items[i] = new QRadioButton(QString::fromUtf8(i == 0 ? first : second), box);
            // The ids 0 and 1 are exactly the values WriteSetting stores in the document. Without
            // explicit ids Qt would hand out negative ones, starting at -2.
            group->addButton(items[i], i);
            layout->addWidget(items[i]);
        }
        // One button is checked from the start, and an exclusive group keeps it so; checkedId
        // therefore never returns -1.
        items[0]->setChecked(true);
    };
    radioGroup(rgPrintPos1, printPos_, printPosItems_, "第一笔记录", "当前记录");
    radioGroup(rgMoveStep1, moveStep_, moveStepItems_, "位置不移动", "移动到下一笔");
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ButtonClear, cxButton2, ButtonImport, ButtonExport,
                                                      cxButton3, cxButton8})
        buttons->addWidget(w);
    buttons->addStretch();
    auto* settings = new QHBoxLayout;
    settings->addWidget(rgPrintPos1);
    settings->addWidget(rgMoveStep1);
    auto* boxes = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cbPrintOnce1, Check_AutoImport1, Check_IgnoreFirstLine1,
                                                      Edit_ImportFileName1})
        boxes->addWidget(w);
    settings->addLayout(boxes, 1);
    view1->setObjectName(QStringLiteral("view1"));
    // Must come before the connections below. setModel creates the selection model they use, and
    // it lets the header handle a model reset first, since Qt calls slots in the order of
    // connection; the widths are then fitted after the header has rebuilt its sections.
    view1->setModel(model_);
    view1->setSortingEnabled(false);
    view1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view1->setSelectionBehavior(QAbstractItemView::SelectRows);
    view1->setSelectionMode(QAbstractItemView::SingleSelection);
    view1->setWordWrap(true);
    view1->verticalHeader()->hide();
    // The captions change with the language, and new rows set the columns back to their default width.
    QHeaderView* header = view1->horizontalHeader();
    connect(model_, &QAbstractItemModel::headerDataChanged, header,
            [header] { FitColumnsToCaptions(header); });
    connect(model_, &QAbstractItemModel::modelReset, header, [header] { FitColumnsToCaptions(header); });
    FitColumnsToCaptions(header);
    // Carries a click or arrow key over to the table: row 4 of the view is record 5. The
    // comparison with RecNo ends the circle with FollowCurrentRow, whose own setCurrentIndex
    // arrives here with the cursor already in place. An invalid index means the view has no
    // current row, and the cursor then stays put.
    connect(view1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() + 1 != table_->RecNo())
                    table_->SetRecNo(current.row() + 1);
            });
    lblRowCount->setObjectName(QStringLiteral("lblRowCount"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(settings);
    layout->addWidget(view1, 1);
    layout->addWidget(lblRowCount);
    resize(900, 500);
}

void TFmData::ReadSetting() {
    if (!aLabelPrint)
        return;
    // Any stored value other than 1 selects the first choice, so an unexpected number from a
    // document cannot index past the two buttons. The next WriteSetting then stores it as 0.
    printPosItems_[aLabelPrint->dataPrintPos1 == 1 ? 1 : 0]->setChecked(true);
    moveStepItems_[aLabelPrint->dataMoveStep1 == 1 ? 1 : 0]->setChecked(true);
    cbPrintOnce1->setChecked(IntToBool(aLabelPrint->dataPrintOnce1));
    Check_AutoImport1->setChecked(aLabelPrint->dataAutoImport1);
    Check_IgnoreFirstLine1->setChecked(aLabelPrint->dataIgnoreFirsLine1);
    Edit_ImportFileName1->setText(aLabelPrint->dataImportFile1);
    RefreshGrid();
}

// Copies the controls into the document. Importing calls it first, so that the skip option just
// ticked counts, and done calls it on closing. Until one of these happens, the timer goes on
// working with the previously stored values.
void TFmData::WriteSetting() {
    if (!aLabelPrint)
        return;
    TLabelPrint& doc = *aLabelPrint;
    const int printPos = printPos_->checkedId(), moveStep = moveStep_->checkedId();
    const int printOnce = BoolToInt(cbPrintOnce1->isChecked());
    const bool autoImport = Check_AutoImport1->isChecked(), skipFirst = Check_IgnoreFirstLine1->isChecked();
    // Cleaned before the comparison, so the stored path and the compared one have the same form.
    const QString importFile = TrimControls(Edit_ImportFileName1->text());
    // A changed setting is unsaved work: closing the program then asks before losing it.
    if (doc.dataPrintPos1 != printPos || doc.dataMoveStep1 != moveStep || doc.dataPrintOnce1 != printOnce ||
        doc.dataAutoImport1 != autoImport || doc.dataIgnoreFirsLine1 != skipFirst ||
        doc.dataImportFile1 != importFile)
        doc.IsModified = true;
    // The assignments have to follow the comparison, which needs the old values. IsModified is
    // only ever raised here, never cleared, so earlier unsaved work stays marked.
    doc.dataPrintPos1 = printPos;
    doc.dataMoveStep1 = moveStep;
    doc.dataPrintOnce1 = printOnce;
    doc.dataAutoImport1 = autoImport;
    doc.dataIgnoreFirsLine1 = skipFirst;
    doc.dataImportFile1 = importFile;
    // Set on every call, even when no value differs, unlike IsModified.
    doc.SettingChanged = true;
}

void TFmData::UpdateMsg() {
    // Without a language section the built-in captions from the constructor stay.
    if (!gLang || gLang->FindNode(kSection).IsNull())
        return;
    // The built-in texts are Chinese and need decoding as UTF-8; the keys are plain ASCII.
    const auto text = [](const char* key, const char* builtIn) {
        return gLang->Text(kSection, QString::fromLatin1(key), QString::fromUtf8(builtIn));
    };
    setWindowTitle(text("Title", "数据"));
    // The buttons show their commands, whose texts also name them in tips.
    ActionBatchGen->setText(text("ButtonGenData", "批量生成数据"));
    ActionFirstNoPrint->setText(text("ButtonLocate", "定位至未打印"));
    ButtonClear->setText(text("ButtonClear", "清空"));
    ButtonImport->setText(text("ButtonImport", "导入"));
    ButtonExport->setText(text("ButtonExport", "导出"));
    const std::pair<QAction*, std::pair<const char*, const char*>> actions[] = {
        {ActionImportTxt, {"ActionImportTxt", "导入文本"}},
        {ActionImportExcel, {"ActionImportExcel", "导入Excel"}},
        {ActionImportCSV, {"ActionImportCSV", "导入CSV"}},
        {ActionExportTxt, {"ActionExportTxt", "导出文本"}},
        {ActionExportExcel, {"ActionExportExcel", "导出Excel"}},
        {ActionClearNoPrint, {"ActionClearNoPrint", "清空未打印"}},
        {ActionClearPrint, {"ActionClearPrint", "清空已打印"}},
        {ActionClearAll, {"ActionClearAll", "清空所有"}},
        {ActionGenBmp, {"ActionGenBmp", "生成图片"}}};
    for (const auto& [action, key] : actions)
        action->setText(text(key.first, key.second));
    rgPrintPos1->setTitle(text("PrintPos", "打印开始位置"));
    printPosItems_[0]->setText(text("PrintPosFirst", "第一笔记录"));
    printPosItems_[1]->setText(text("PrintPosCur", "当前记录"));
    rgMoveStep1->setTitle(text("PrintStep", "每打印一笔"));
    moveStepItems_[0]->setText(text("PrintStep0", "位置不移动"));
    moveStepItems_[1]->setText(text("PrintStep1", "移动到下一笔"));
    cbPrintOnce1->setText(text("PrintOnce", "防重复打印"));
    Check_AutoImport1->setText(text("AutoImport", "自动导入"));
    Check_IgnoreFirstLine1->setText(text("IgnoreFirstLine", "跳过首行"));
    // These labels must be set before HeadersChanged below: the grid fetches its captions through
    // DisplayLabelOf, and that signal also makes the columns widen to the new texts. The data
    // fields share one translated word plus a number, so field7 becomes "字段7" with the built-in
    // text.
    if (dmBar) {
        dmBar->SetDisplayLabel(QStringLiteral("id"), text("ID", "序号"));
        dmBar->SetDisplayLabel(QStringLiteral("print_cnt"), text("PrintCnt", "打印次数"));
        dmBar->SetDisplayLabel(QStringLiteral("print_time"), text("PrintTime", "打印时间"));
        const QString field = text("Field", "字段");
        for (int i = 1; i <= 20; ++i)
            dmBar->SetDisplayLabel(QStringLiteral("field%1").arg(i), field + QString::number(i));
    }
    model_->HeadersChanged();
    sMsgExport = text("sMsgExport", "数据导出");
    sMsgExportComplete = text("sMsgExportComplete", "导出完成");
    sMsgSureClear = text("sMsgSureClear", "确定要清空数据吗?");
    sMsgClear = text("sMsgClear", "清空");
    SetDialogFilters();
}

// Picks between two fixed sets of texts by the language setting, with Chinese when no settings are
// loaded. The strings alternate description and pattern, separated by bars, which is not the form
// QFileDialog expects; chooseFile receives them as they are. The Excel save filter holds two such
// pairs, xls first.
void TFmData::SetDialogFilters() {
    const bool chinese = !gSet || gSet->Values().Language == QLatin1String("CHINESE");
    filterText_ =
        chinese ? QStringLiteral("文本文件(*.txt)|*.txt") : QStringLiteral("Text File(*.txt)|*.txt");
    filterExcelOpen_ = chinese ? QStringLiteral("Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx")
                               : QStringLiteral("Excel File(*.xls;*.xlsx)|*.xls;*.xlsx");
    filterExcelSave_ = chinese ? QStringLiteral("Excel文件(*.xls)|*.xls|Excel 2007(*.xlsx)|*.xlsx")
                               : QStringLiteral("Excel File(*.xls)|*.xls|Excel 2007(*.xlsx)|*.xlsx");
}

// The order matters: the model must know the new rows before their heights are measured or one is
// made current. A table of 2000 rows is still fitted, one of 2001 keeps the default height.
void TFmData::RefreshGrid() {
    model_->Reload();
    if (table_->RecordCount() <= kMaxRowsToFit)
        view1->resizeRowsToContents();
    FollowCurrentRow();
    ShowRowCount();
}

// The rows may have been replaced by ones of the same count, with the cursor elsewhere.
void TFmData::SyncGrid() {
    // A different count means the model no longer matches the table and has to be reloaded. With
    // equal counts a repaint is enough.
    if (model_->rowCount() != table_->RecordCount()) {
        RefreshGrid();
        return;
    }
    // A scroll area paints its contents on the viewport, so updating the view itself would not
    // redraw the cells.
    view1->viewport()->update();
    FollowCurrentRow();
}

// Records count from 1 and model rows from 0, so record 5 selects row 4. With no current record
// the selection is left alone.
void TFmData::FollowCurrentRow() {
    if (table_->RecNo() > 0)
        view1->setCurrentIndex(model_->index(table_->RecNo() - 1, 0));
}

void TFmData::ShowRowCount() {
    lblRowCount->setText(QString::number(table_->RecordCount()));
}

// Runs one import so that it takes effect completely or not at all. If read throws or returns
// false, table_ has not been touched. On success the rows are replaced inside the existing table
// object, because the model and other holders of the shared pointer keep referring to it.
void TFmData::ImportWith(const std::function<bool(TMemTable&)>& read) {
    TMemTable fresh = FreshCopy(*table_);
    if (!read(fresh))
        return;
    ReplaceRowsFrom(*table_, fresh);
    RefreshGrid();
}

void TFmData::ActionImportTxtExecute() {
    WriteSetting();
    // With no chooseFile function set, the name is empty and the command ends as if the user had
    // cancelled.
    const QString fileName = chooseFile ? chooseFile(false, filterText_, QStringLiteral("txt")) : QString();
    if (fileName.isEmpty())
        return;
    const int startLine = aLabelPrint && aLabelPrint->dataIgnoreFirsLine1 ? 1 : 0;
    ImportWith([&](TMemTable& t) {
        ImportTextFile(fileName, t, DataFieldNames(), QStringLiteral("\t"), startLine);
        // Returning true leaves an exception as the only way for a text import to keep the old
        // rows. It also skips the line below, so the path box keeps its former name.
        return true;
    });
    Edit_ImportFileName1->setText(fileName);
}

void TFmData::ActionImportCSVExecute() {
    WriteSetting();
    const QString fileName =
        chooseFile ? chooseFile(false, QStringLiteral("CSV Files(*.csv;*.txt)|*.csv;*.txt"), QString())
                   : QString();
    if (fileName.isEmpty())
        return;
    // Read from the document, which is up to date only because WriteSetting ran at the top.
    const int startLine = aLabelPrint && aLabelPrint->dataIgnoreFirsLine1 ? 1 : 0;
    ImportWith([&](TMemTable& t) {
        ImportTextFile(fileName, t, DataFieldNames(), QStringLiteral(","), startLine);
        return true;
    });
    Edit_ImportFileName1->setText(fileName);
}

void TFmData::ActionImportExcelExecute() {
    WriteSetting();
    const QString fileName =
        chooseFile ? chooseFile(false, filterExcelOpen_, QStringLiteral("xls")) : QString();
    if (fileName.isEmpty())
        return;
    const int skipHead = aLabelPrint && aLabelPrint->dataIgnoreFirsLine1 ? 1 : 0;
    // Carries the result out of the lambda: ImportWith returns nothing, and the path may only be
    // shown for a file whose rows were really taken over.
    bool imported = false;
    ImportWith([&](TMemTable& t) {
        imported = ImportExcelFile(fileName, t, DataFieldNames(), skipHead, 0, true);
        return imported;
    });
    if (imported)
        Edit_ImportFileName1->setText(fileName);
}

// Chooses the reader by the end of the name, whatever its case: "a.Txt" is split at tabs, "a.csv"
// at commas, and every other name goes to the Excel reader. Asks for no file and leaves the path
// box alone; chooseSheet is handed on to the Excel reader, true from the menu command and false
// from the timer.
void TFmData::ImportFile(const QString& fileName, bool chooseSheet) {
    const QString suffix = fileName.toUpper();
    const int skip = aLabelPrint && aLabelPrint->dataIgnoreFirsLine1 ? 1 : 0;
    ImportWith([&](TMemTable& t) {
        if (suffix.endsWith(QLatin1String(".TXT")) || suffix.endsWith(QLatin1String(".CSV"))) {
            const QString separator =
                suffix.endsWith(QLatin1String(".TXT")) ? QStringLiteral("\t") : QStringLiteral(",");
            ImportTextFile(fileName, t, DataFieldNames(), separator, skip);
            return true;
        }
        return ImportExcelFile(fileName, t, DataFieldNames(), skip, 0, chooseSheet);
    });
}

// Checks every three seconds whether the file named in the document has a new modification time.
// It relies on the stored settings, not on the controls, so a box just ticked has no effect before
// WriteSetting.
void TFmData::Timer1Timer() {
    if (!aLabelPrint || !aLabelPrint->dataAutoImport1 || aLabelPrint->dataImportFile1.isEmpty())
        return;
    const QFileInfo file(aLabelPrint->dataImportFile1);
    if (!file.exists())
        return;
    const double time = DateTimeToDayCount(file.lastModified());
    // The difference counts in both directions, so a file replaced by an older one is imported
    // too. A shift of one millisecond is twice the tolerance and already counts as a change.
    if (std::fabs(time - aLabelPrint->dataLastModiDate1) < kSameTime)
        return;
    // The time is stored first: a file that fails to import is tried again only once it changes.
    aLabelPrint->dataLastModiDate1 = time;
    ImportFile(file.filePath(), false);
}

void TFmData::ActionExportTxtExecute() {
    const QString fileName = chooseFile ? chooseFile(true, filterText_, QStringLiteral("txt")) : QString();
    if (fileName.isEmpty())
        return;
    // Uses the same fields, order and tab that ActionImportTxtExecute reads.
    ExportTextFile(fileName, *table_, DataFieldNames(), false, QLatin1Char('\t'));
    ExportDone();
}

void TFmData::ActionExportExcelExecute() {
    const QString fileName =
        chooseFile ? chooseFile(true, filterExcelSave_, QStringLiteral("xls")) : QString();
    if (fileName.isEmpty())
        return;
    // Unlike the text export this one includes the print state, and it passes DisplayLabelOf so
    // that captions come from the same source as in the grid.
    const QStringList fields =
        QStringList{QStringLiteral("print_cnt"), QStringLiteral("print_time")} + DataFieldNames();
    ExportExcelFile(fileName, QString(), *table_, fields, DisplayLabelOf);
    ExportDone();
}

void TFmData::ExportDone() {
    ShowMsg(sMsgExportComplete, sMsgExport);
}

bool TFmData::AskClear() {
    const uint32_t langID = gLang ? gLang->langID : 2052;
    // Any answer but Yes, closing the box included, keeps the rows.
    return AskQuestion(sMsgSureClear, sMsgClear, TMsgButtons::YesNo, langID) == TMsgAnswer::Yes;
}

void TFmData::ActionClearAllExecute() {
    if (!AskClear())
        return;
    table_->EmptyTable();
    RefreshGrid();
}

// Deletes the rows whose print count satisfies remove, after asking once for the whole run. It
// moves the table's cursor, so the former current record is not kept.
void TFmData::ClearWhere(const std::function<bool(int printCount)>& remove) {
    if (!AskClear())
        return;
    table_->First();
    // Next is called only for rows that stay, as the loop relies on Delete leaving the cursor on
    // the following row. Counts 0, 2, 0 with the test for 0: the first row goes, the 2 is passed
    // over, the last row goes. The emptiness test prevents reading a row once all are deleted.
    while (!table_->IsEmpty() && !table_->Eof()) {
        if (remove(PrintCount(*table_)))
            table_->Delete();
        else
            table_->Next();
    }
    RefreshGrid();
}

void TFmData::ActionClearNoPrintExecute() {
    ClearWhere([](int printCount) { return printCount == 0; });
}

void TFmData::ActionClearPrintExecute() {
    // Together with the test for 0 above, this splits the rows by count; a negative count would
    // match neither command and only go with ActionClearAllExecute.
    ClearWhere([](int printCount) { return printCount >= 1; });
}

// Moves the table's own cursor, not just the selection. With counts 3, 1, 0, 2 it stops at record
// 3, which the grid shows as row 2 counted from zero.
void TFmData::ActionFirstNoPrintExecute() {
    if (table_->IsEmpty())
        return;
    table_->First();
    while (!table_->Eof() && PrintCount(*table_) != 0)
        table_->Next();
    FollowCurrentRow();
}

void TFmData::ActionBatchGenExecute() {
    if (!aLabelPrint)
        return;
    TFmBatchGenNoRepeat generator(this);
    // The document keeps ownership of the generator's settings; the window borrows the raw
    // pointers only while exec runs.
    generator.SetData(aLabelPrint->LabelBatchGenNoRepeat.get(), aLabelPrint);
    generator.exec();
    // Done whatever way the window was closed, so the result of exec is not needed.
    RefreshGrid();
}

void TFmData::ActionGenBmpExecute() {
    const QString folder = chooseFolder ? chooseFolder() : QString();
    // Ruling out an empty table here allows the loop below to use the current row before its first
    // test for the end.
    if (folder.isEmpty() || !aLabelPrint || table_->IsEmpty())
        return;
    TLabelPrint& doc = *aLabelPrint;
    // Starts at the current record, not at the first, and runs to the end of the table.
    do {
        const double zoom = designZoom();
        QImage image(int(std::lround(4 * zoom * doc.Width.Mm())),
                     int(std::lround(4 * zoom * doc.Height.Mm())), QImage::Format_RGB32);
        image.fill(Qt::white);
        // Has to run for each record before the drawing calls, so that they work with the values
        // of the row under the cursor.
        doc.UpdateTextValue();
        {
            TCanvas canvas(image);
            doc.DrawSelf2Bit(canvas, zoom);
        }
        // The field holds imported text, so it passes SafeFileName before it becomes part of a
        // path: "A/1" is written as "A_1.emf".
        const QString field1 = VarAsStr(table_->FieldValue(QStringLiteral("field1")));
        doc.Draw2D2Meta(QDir(folder).filePath(SafeFileName(field1) + QStringLiteral(".emf")));
        table_->Next();
    } while (!table_->Eof());
    FollowCurrentRow();
}

void TFmData::keyPressEvent(QKeyEvent* event) {
    // Other modifiers held along with Ctrl do not matter. The key is consumed here; all others go
    // on to the base class, which keeps Escape and Enter working as in any dialog.
    if (event->key() == Qt::Key_F12 && (event->modifiers() & Qt::ControlModifier)) {
        cxButton8->show();
        return;
    }
    TVexoForm<QDialog>::keyPressEvent(event);
}

// QDialog leads accept, reject and the title bar's close button through done, so this one place
// stores the settings however the window is closed. It runs before the base call, which closes the
// window and so starts its deletion.
void TFmData::done(int result) {
    WriteSetting();
    TVexoForm<QDialog>::done(result);
}

} // namespace zentrik
