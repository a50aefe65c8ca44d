/*
 * Puts the print service under the control of a window and shows its log there. Construction wires
 * the buttons to actions, shows the stored settings and may start the server; after that, actions
 * and edits lead to methods that drive server_ or write gSet. The server's threads use handler_,
 * whose log callback comes back through LogMsg_self. What is enabled follows from
 * server_.IsActive(), not from a flag kept here. gSet must exist before the window is constructed,
 * because handler_ is bound to it.
 */
#include "binding/print_service/fm_print_server.h"

#include "binding/print_service/fm_path_item_list.h"
#include "label/foundation/conversions.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "label/foundation/log.h"
#include "platform/exception.h"
#include "platform/shell.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpSocket>
#include <QThread>
#include <QVBoxLayout>
#include <climits>

namespace zentrik {

namespace {

const QString kSection = QStringLiteral("FmPrintServer");
const QString kAutoRunName = QStringLiteral("Zentrik");
constexpr int kMinPort = 1000;
// Loopback answers or refuses at once; the limit only guards against a stalled network stack.
constexpr int kProbeMs = 3000;

} // namespace

TFmPrintServer* FmPrintServer = nullptr;

TFmPrintServer::TFmPrintServer(TLabelPrinter printer, QWidget* parent, Clock clock)
    : TVexoForm<QDialog>(parent), Label2(new QLabel(QStringLiteral("端口号:"), this)),
      btStart(new QPushButton(this)), btStop(new QPushButton(this)), txtPort(new QSpinBox(this)),
      txtRec(new QPlainTextEdit(this)), ActStart(new QAction(QStringLiteral("开始"), this)),
      ActStop(new QAction(QStringLiteral("结束"), this)),
      cbAutoRun(new QCheckBox(QStringLiteral("开机自动启动服务"), this)),
      ActSetting(new QAction(QStringLiteral("文件简称列表"), this)), btList(new QPushButton(this)),
      clock_(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); }),
      handler_(*gSet, std::move(printer), [this](const QString& text) { LogMsg_self(text); }),
      server_(handler_) {
    setWindowTitle(QStringLiteral("打印服务器"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    resize(868, 521);
    // The layout comes first: FormCreate changes the actions' states and texts, and these reach
    // the buttons only through the connections made in BuildLayout.
    BuildLayout();
    FormCreate();
}

TFmPrintServer::~TFmPrintServer() = default;

void TFmPrintServer::BuildLayout() {
    // QSpinBox would clamp a stored port to its default range of 0 to 99. With the full range a
    // bad port is shown as stored, and ActStartExecute can refuse it with its message.
    txtPort->setRange(INT_MIN, INT_MAX);
    txtPort->setValue(10086);
    txtRec->setReadOnly(true);
    // The window shows recent lines only; the log keeps them all.
    txtRec->setMaximumBlockCount(kMaxShownLines);
    // The action is the master: a click triggers it, and its later changes are copied to the
    // button. UpdateState and UpdateMsg therefore touch the actions only. The text is set once by
    // hand because changed reports later changes only.
    const auto bind = [](QPushButton* button, QAction* action) {
        button->setText(action->text());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] {
            button->setText(action->text());
            button->setEnabled(action->isEnabled());
        });
    };
    bind(btStart, ActStart);
    bind(btStop, ActStop);
    bind(btList, ActSetting);
    connect(ActStart, &QAction::triggered, this, [this] { RunGuarded([this] { ActStartExecute(); }); });
    connect(ActStop, &QAction::triggered, this, [this] { RunGuarded([this] { ActStopExecute(); }); });
    connect(ActSetting, &QAction::triggered, this, [this] { RunGuarded([this] { ActSettingExecute(); }); });
    auto* top = new QHBoxLayout;
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Label2, txtPort, btStart, btStop, cbAutoRun, btList})
        top->addWidget(widget);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(txtRec);
}

void TFmPrintServer::FormCreate() {
    const TSettingValues settings = gSet->Values();
    txtPort->setValue(settings.SvrPort);
    cbAutoRun->setChecked(settings.AutoRun == QLatin1String("1"));
    // Attached only now, so that showing the stored values writes nothing.
    connect(txtPort, &QSpinBox::valueChanged, this, &TFmPrintServer::txtPortPropertiesEditValueChanged);
    // clicked, unlike toggled, is emitted for the user's clicks and not for setChecked, so setting
    // the box from code does not alter the automatic start.
    connect(cbAutoRun, &QCheckBox::clicked, this,
            [this](bool checked) { RunGuarded([&] { cbAutoRunClick(checked); }); });
    // When something already answers on the port, no start is tried and autoStarted_ stays false.
    if (settings.AutoRun == QLatin1String("1") && !PortAnswers(settings.SvrPort)) {
        // A bad stored port must not stop the program from starting: the service stays stopped
        // and says why in its log.
        try {
            // Takes the port from txtPort, which must already show the stored value.
            ActStartExecute();
        } catch (const Exception& e) {
            LogMsg_self(e.Message());
        }
        // Asks the server instead of assuming success, so a start that failed above leaves this
        // false.
        autoStarted_ = server_.IsActive();
    }
    UpdateState();
    UpdateMsg();
}

bool TFmPrintServer::PortAnswers(int port) const {
    // Without this check the cast to quint16 would wrap and probe another port: 65546 would become
    // 10.
    if (port <= 0 || port > 65535)
        return false;
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    const bool answered = client.waitForConnected(kProbeMs);
    client.abort();
    return answered;
}

void TFmPrintServer::ActStartExecute() {
    const int port = txtPort->value();
    // 999 is refused and 1000 accepted. The exception leaves before the server is touched, and one
    // from Start skips UpdateState, so the controls keep their stopped state.
    if (port < kMinPort)
        throw Exception(handler_.Texts().sMsgPort1000);
    server_.Start(port);
    UpdateState();
}

void TFmPrintServer::ActStopExecute() {
    server_.Stop();
    UpdateState();
}

// Does nothing when the service is stopped. The wait comes after the stop and blocks the window's
// thread, so the workers must be able to finish without that thread.
void TFmPrintServer::StopForSignal(const QString& signalName) {
    if (!server_.IsActive())
        return;
    LogMsg_self(handler_.Texts().sMsgStopSignal + signalName);
    ActStopExecute();
    server_.WaitForWorkers();
}

void TFmPrintServer::ActSettingExecute() {
    if (!pathItemList_)
        pathItemList_ = new TFmPathItemList(this);
    // The dialog is created once and kept, but the settings are handed over before each opening,
    // so its table is filled afresh.
    pathItemList_->SetList(gSet);
    pathItemList_->exec();
}

void TFmPrintServer::UpdateState() {
    const bool active = server_.IsActive();
    // The port is locked while the service runs, so the number shown stays the one it was started
    // with.
    txtPort->setEnabled(!active);
    ActStart->setEnabled(!active);
    ActStop->setEnabled(active);
}

void TFmPrintServer::txtPortPropertiesEditValueChanged(int value) {
    gSet->Change([value](TSettingValues& values) { values.SvrPort = value; });
    gSet->WriteSetting();
}

void TFmPrintServer::cbAutoRunClick(bool checked) {
    // Stored as the text that FormCreate compares with "1" at the next start.
    gSet->Change([checked](TSettingValues& values) { values.AutoRun = BoolToStr01(checked); });
    gSet->WriteSetting();
    SetAutoRun(kAutoRunName, QCoreApplication::applicationFilePath(), checked);
}

void TFmPrintServer::LogMsg_self(const QString& sMsg) {
    // The time is taken on the calling thread, before queueing, so a line shows when it was logged
    // and not when the window got round to it.
    const QString line = clock_().toString(QStringLiteral("hh:mm:ss")) + ' ' + sMsg;
    // Widgets may be touched only on their own thread. Other threads queue the line and go on;
    // waiting for the window here would deadlock with StopForSignal, which blocks that thread
    // until the workers are done.
    if (QThread::currentThread() == thread())
        AppendLine(line);
    else
        QMetaObject::invokeMethod(
            this, [this, line] { AppendLine(line); }, Qt::QueuedConnection);
    if (gLog)
        gLog->WriteString(sMsg);
}

void TFmPrintServer::AppendLine(const QString& line) {
    txtRec->appendPlainText(line);
}

void TFmPrintServer::UpdateMsg() {
    // Without a language section the texts set at construction stay in force.
    if (!gLang || gLang->FindNode(kSection).IsNull())
        return;
    const auto text = [](const QString& key, const QString& builtIn) {
        return gLang->Text(kSection, key, builtIn);
    };
    setWindowTitle(text(QStringLiteral("Title"), QStringLiteral("打印服务器")));
    Label2->setText(text(QStringLiteral("Port"), QStringLiteral("端口号")));
    ActStart->setText(text(QStringLiteral("ActionStart"), QStringLiteral("开始")));
    ActStop->setText(text(QStringLiteral("ActionStop"), QStringLiteral("结束")));
    ActSetting->setText(text(QStringLiteral("ActionSetting"), QStringLiteral("文件简称列表")));
    cbAutoRun->setText(text(QStringLiteral("AutoRun"), QStringLiteral("开机自动启动服务")));
    // Starts from the default texts, and each one serves as the built-in text for its own key. The
    // finished set is handed over in one call, while requests already running keep the copy they
    // took.
    TPrintServiceTexts texts;
    for (const TPrintServiceTexts::Key& key : TPrintServiceTexts::Keys())
        texts.*key.field = text(QString::fromLatin1(key.key), texts.*key.field);
    handler_.SetTexts(texts);
}

} // namespace zentrik
