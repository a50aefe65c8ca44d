/*
 * Edits a label's database settings and tries them out on the shared SQL source before they are
 * saved. SetData loads the settings into the controls, and SaveSetting writes them back only on
 * Save. The test actions work from the controls: Connect opens the connection, OpenRead runs the
 * read statement on it, and ShowRows copies the result into the grid. The grid and the write test
 * both depend on the query's current record, which is shared with the label's printing, so code
 * that walks the rows puts it back afterwards.
 */
#include "binding/sources/fm_data_sql.h"

#include "binding/combo_items.h"
#include "binding/data_table/data_import_export.h"
#include "label/foundation/error_handler.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/user_message.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace zentrik {

namespace {

// Undoes the newline join of ReadSetting. Empty text needs its own case, because splitting it
// would give one empty line instead of an empty list.
QStringList Lines(const QPlainTextEdit* memo) {
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

TFmDataSql::TFmDataSql(TSqlSource& source, TMemTable& dataTable, QWidget* parent)
    : TVexoForm<QDialog>(parent), cmbDriverID(new QComboBox(this)), txtServer(new QLineEdit(this)),
      txtUser(new QLineEdit(this)), txtPass(new QLineEdit(this)), txtDBName(new QLineEdit(this)),
      cmbBeginPos(new QComboBox(this)), cmbRecStep(new QComboBox(this)), ckEnabeWrite(new QCheckBox(this)),
      txtSqlRead(new QPlainTextEdit(this)), txtSqlWrite(new QPlainTextEdit(this)),
      gridData(new QStandardItemModel(this)), viewS(new QTableView(this)), ActionSave(new QAction(this)),
      ActionTest(new QAction(this)), ActionCancel(new QAction(this)), ActionGetData(new QAction(this)),
      ActionTestWrite(new QAction(this)), ActionSaveAs1(new QAction(this)), source_(source),
      dataTable_(dataTable) {
    // SaveSetting stores the index of the chosen entry as DriverID, so reordering these names
    // would make stored settings select another database.
    cmbDriverID->addItems(
        {QStringLiteral("MS SQL Server"), QStringLiteral("FireBird"), QStringLiteral("MySQL")});
    viewS->setModel(gridData);
    viewS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewS->setSelectionBehavior(QAbstractItemView::SelectRows);
    viewS->setSelectionMode(QAbstractItemView::ExtendedSelection);
    viewS->verticalHeader()->hide();
    viewS->horizontalHeader()->setDefaultSectionSize(120);
    BuildLayout();
    const std::pair<QAction*, void (TFmDataSql::*)()> handlers[] = {
        {ActionTest, &TFmDataSql::ActionTestExecute},
        {ActionGetData, &TFmDataSql::ActionGetDataExecute},
        {ActionTestWrite, &TFmDataSql::ActionTestWriteExecute},
        {ActionSaveAs1, &TFmDataSql::ActionSaveAs1Execute},
        {ActionSave, &TFmDataSql::ActionSaveExecute}};
    // A lambda cannot capture a structured binding with every compiler the fuzz build uses.
    for (const auto& entry : handlers) {
        const auto handler = entry.second;
        // The handler pointer is captured by value because the table it comes from is gone once
        // the constructor returns. UpdateState runs after RunGuarded, so the actions also match
        // the query when a handler fails.
        connect(entry.first, &QAction::triggered, this, [this, handler] {
            RunGuarded([this, handler] { (this->*handler)(); });
            UpdateState();
        });
    }
    connect(ActionCancel, &QAction::triggered, this, &QDialog::reject);
    connect(viewS, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // Grid rows count from 0 and records from 1, so a click on the first row makes record 1
        // current. The label is refreshed after the move, so that it is drawn from the new record.
        source_.qrSql.SetRecNo(index.row() + 1);
        SendMainFormMessage(UM_REFRESHLABEL);
    });
    resize(900, 600);
    // The start position and record step boxes get their entries here, so this must come before
    // SetData chooses an index in them. ShowRows then displays a query that was already open when
    // the dialog was made.
    UpdateMsg();
    ShowRows();
}

void TFmDataSql::BuildLayout() {
    auto* toolBar = new QToolBar(this);
    toolBar->addActions(
        {ActionSave, ActionTest, ActionCancel, ActionGetData, ActionTestWrite, ActionSaveAs1});
    auto* form = new QFormLayout;
    const auto addRow = [&](const char* key, const char* builtIn, QWidget* field) {
        auto* label = new QLabel(this);
        // Each label is kept with its language key and built-in text, so UpdateMsg can caption all
        // the rows again in one call.
        labels_.push_back({label, key, builtIn});
        form->addRow(label, field);
    };
    addRow("DatabaseType", "数据库类型", cmbDriverID);
    addRow("ServerIP", "服务器地址", txtServer);
    addRow("DBUser", "数据库账号", txtUser);
    addRow("DBPass", "服务器密码", txtPass);
    addRow("DBName", "数据库名称", txtDBName);
    addRow("StartPos", "打印起始位置", cmbBeginPos);
    addRow("CursorMove", "记录移动", cmbRecStep);
    form->addRow(QString(), ckEnabeWrite);
    addRow("ReadSql", "获取数据Sql", txtSqlRead);
    addRow("WriteSql", "回写数据Sql", txtSqlWrite);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(viewS, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(top);
}

// Only the pointer is kept, so the settings object must outlive its use here. With null the
// controls stay as they are and SaveSetting writes nothing.
void TFmDataSql::SetData(TLabelSql* aLabelSql) {
    aSet = aLabelSql;
    ReadSetting();
}

void TFmDataSql::ReadSetting() {
    if (!aSet)
        return;
    cmbDriverID->setCurrentIndex(aSet->DriverID);
    txtServer->setText(aSet->Server);
    txtUser->setText(aSet->UserName);
    txtPass->setText(aSet->Password);
    txtDBName->setText(aSet->Database);
    ChooseIndexOrFirst(cmbBeginPos, aSet->BeginPos);
    ChooseIndexOrFirst(cmbRecStep, aSet->RecStep);
    // Any value but 0 ticks the box, and saving writes back 0 or 1: a stored 2 becomes 1.
    ckEnabeWrite->setChecked(aSet->EnableWrite != 0);
    txtSqlRead->setPlainText(aSet->SqlRead.join(QLatin1Char('\n')));
    txtSqlWrite->setPlainText(aSet->SqlWrite.join(QLatin1Char('\n')));
}

void TFmDataSql::SaveSetting() {
    if (!aSet)
        return;
    aSet->DriverID = cmbDriverID->currentIndex();
    aSet->Server = txtServer->text();
    aSet->UserName = txtUser->text();
    aSet->Password = txtPass->text();
    aSet->Database = txtDBName->text();
    aSet->BeginPos = cmbBeginPos->currentIndex();
    aSet->RecStep = cmbRecStep->currentIndex();
    aSet->EnableWrite = ckEnabeWrite->isChecked() ? 1 : 0;
    aSet->SqlRead = Lines(txtSqlRead);
    aSet->SqlWrite = Lines(txtSqlWrite);
}

// The values come from the controls, not from the saved settings: the user tests before saving.
void TFmDataSql::Connect() {
    TLabelSql typed;
    typed.DriverID = cmbDriverID->currentIndex();
    typed.Server = txtServer->text();
    typed.Database = txtDBName->text();
    typed.UserName = txtUser->text();
    typed.Password = txtPass->text();
    // The source is closed before its connection gets new parameters. It is the caller's own
    // source, so a test replaces the connection that was open there.
    source_.Close();
    source_.conn.SetParams(SqlConnectionParams(typed));
    source_.conn.Open();
}

void TFmDataSql::OpenRead() {
    Connect();
    source_.qrSql.SetSQL(Lines(txtSqlRead));
    source_.qrSql.Open();
}

void TFmDataSql::ActionTestExecute() {
    Connect();
    ShowMsgLang(Message("ConnectOK"), windowTitle(), 0);
}

void TFmDataSql::ActionGetDataExecute() {
    OpenRead();
    ShowRows();
}

// Rebuilds the grid from the open query: the row number, then one column per field.
void TFmDataSql::ShowRows() {
    gridData->clear();
    TDbQuery& query = source_.qrSql;
    if (!query.Active())
        return;
    const QStringList fields = query.FieldNames();
    gridData->setHorizontalHeaderLabels(QStringList{QStringLiteral("ID")} << fields);
    // Reading the rows moves the shared cursor. With three records and record 2 current, the loop
    // ends on 3 and the last line returns to 2.
    const int current = query.RecNo();
    for (int recNo = 1; recNo <= query.RecordCount(); ++recNo) {
        query.SetRecNo(recNo);
        QList<QStandardItem*> row{new QStandardItem(QString::number(recNo))};
        for (const QString& field : fields)
            row.append(new QStandardItem(query.FieldValue(field).toString()));
        gridData->appendRow(row);
    }
    query.SetRecNo(current);
}

// Every ":name" of the statement must be a field of the read query, spelled as the query spells
// it; each takes the current row's value with the field's type.
void TFmDataSql::ActionTestWriteExecute() {
    // A read query that is already open is reused with its current row; an edited read statement
    // takes effect here only after the data is fetched again.
    if (!source_.qrSql.Active())
        OpenRead();
    const QStringList fields = source_.qrSql.FieldNames();
    TDbQuery& command = source_.cmdWrite;
    // Parameters of an earlier statement are dropped, so only names found in this one are set.
    command.ClearParams();
    command.SetSQL(Lines(txtSqlWrite));
    // For "set done=1 where id=:id and lot=:lot" the matches are id and lot. A name used twice is
    // simply set again to the same value.
    static const QRegularExpression parameter(QStringLiteral(":([A-Za-z0-9_]+)"));
    auto matches = parameter.globalMatch(Lines(txtSqlWrite).join(QLatin1Char('\n')));
    while (matches.hasNext()) {
        const QString name = matches.next().captured(1);
        // The comparison is case-sensitive. The exception leaves before ExecSQL, so a statement
        // with an unknown name changes nothing in the database.
        if (!fields.contains(name))
            throw Exception(Message("Field") + QLatin1Char(' ') + name + QLatin1Char(' ') +
                            Message("NotExist"));
        command.SetParam(name, source_.qrSql.FieldValue(name));
    }
    // The test really executes the statement on the connected database, with the values of the
    // current record.
    command.ExecSQL();
    ShowMsg(Message("ExeOK"));
}

// The copy walks the query, so the row the user clicked is made current again for printing.
void TFmDataSql::ActionSaveAs1Execute() {
    TDbQuery& query = source_.qrSql;
    const int current = query.RecNo();
    CopyQueryToTable(query, dataTable_, kTableFields, dataTable_.FieldIndex(QStringLiteral("field1")));
    query.SetRecNo(current);
    ShowMsgLang(Message("SaveOK"), Message("Save"), 0);
}

void TFmDataSql::ActionSaveExecute() {
    SaveSetting();
    accept();
}

void TFmDataSql::UpdateState() {
    // Copying needs an open query with at least one row; the count is asked for only when the
    // query is open.
    ActionSaveAs1->setEnabled(source_.qrSql.Active() && source_.qrSql.RecordCount() > 0);
}

// Texts and action states are renewed at each showing, since the language or the shared query may
// have changed while the dialog was hidden.
void TFmDataSql::showEvent(QShowEvent* event) {
    TVexoForm<QDialog>::showEvent(event);
    UpdateMsg();
    UpdateState();
}

// These messages have just a Chinese and an English text and do not use the language section. An
// unlisted key gives an empty string, so a new message must be added to the table.
QString TFmDataSql::Message(const char* key) const {
    static const std::pair<const char*, std::pair<const char*, const char*>> messages[] = {
        {"SaveOK", {"转存完成", "Save complete"}},
        {"Save", {"转存", "save"}},
        {"ConnectOK", {"连接成功", "Connect OK"}},
        {"ExeOK", {"执行成功", "Execute complete"}},
        {"Field", {"字段", "Field"}},
        {"NotExist", {"不存在", "is not exist"}}};
    for (const auto& [name, text] : messages)
        if (qstrcmp(name, key) == 0)
            return QString::fromUtf8(IsChineseSetting() ? text.first : text.second);
    return QString();
}

void TFmDataSql::UpdateMsg() {
    const TLangSection section(QStringLiteral("FmDataSql"));
    setWindowTitle(section.Text("Title", "数据库"));
    ActionTest->setText(section.Text("ActionTest", "测试连接"));
    ActionGetData->setText(section.Text("ActionGetData", "获取数据"));
    ActionTestWrite->setText(section.Text("ActionTestWrite", "回写测试"));
    ActionSave->setText(section.Text("ActionSave", "保存"));
    ActionCancel->setText(section.Text("ActionCancel", "取消"));
    ActionSaveAs1->setText(section.Text("SaveTo", "转存"));
    ActionSaveAs1->setToolTip(section.Text("Table1", "数据表1"));
    ckEnabeWrite->setText(section.Text("EnableWrite", "启用回写"));
    SetCaptions(section, labels_);
    // The order of the entries matters because their index is what is stored: 0 starts at the
    // first record, 1 at the current one. Changing the language must therefore keep the chosen
    // index.
    SetItemsKeepingChoice(cmbBeginPos, {section.Text("FromFirstRecord", "第一笔记录"),
                                        section.Text("FromCurRecord", "当前记录")});
    SetItemsKeepingChoice(
        cmbRecStep, {section.Text("RecStep0", "不移动"), section.Text("RecStep1", "打印一笔向下移动一行")});
}

} // namespace zentrik
