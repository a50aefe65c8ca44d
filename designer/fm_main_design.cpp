/*
 * Builds the designer's main window around one document controller and one canvas, and routes
 * commands, keys, posted messages and language changes to them. The commands come from a shared
 * table; each gets one QAction that menus and toolbars reuse, so a state or caption set once shows
 * in both. Document signals drive the enabled states, while texts are read again from the language
 * section by UpdateMsg. The constructor's order matters: actions, then the widgets that hold them,
 * then the canvas, then the first label, and the language texts last. Closing asks about unsaved
 * work and then takes the document away before the canvas.
 */
#include "designer/fm_main_design.h"

#include "binding/editors/fm_content.h"
#include "binding/lang_section.h"
#include "binding/print_service/fm_print_server.h"
#include "designer/document_controller.h"
#include "designer/file_dialog.h"
#include "designer/label_design.h"
#include "designer/main_commands.h"
#include "designer/panels/element_panels.h"
#include "designer/panels/fm_paper_prop.h"
#include "designer/qt_translation.h"
#include "designer/stored_label_watch.h"
#include "designer/vec_ruler.h"
#include "designer/vec_scroll_box.h"
#include "label/document/label_print.h"
#include "label/foundation/error_handler.h"
#include "label/foundation/glang.h"
#include "label/foundation/gset.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/round.h"
#include "platform/shell.h"
#include "platform/tcolor.h"
#include "platform/user_message.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <vector>

// The command pictures are compiled into the designer library.
static void InitCommandIcons() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // zentrik. The call also keeps the resources from being left out when the library is linked
    // statically.
    Q_INIT_RESOURCE(command_icons);
}

namespace zentrik {

// Set by the constructor and cleared by the destructor; it is null while no main window exists.
// The window owns itself, so this pointer must not be used to keep it alive.
TFmMainDesign* FmMainDesign = nullptr;

namespace {

using C = TCommandId;
// Separates the groups of a menu or a toolbar.
constexpr TCommandId kSeparator = TCommandId::Count;
using TCommandList = std::vector<TCommandId>;

// One menu as data. The name serves as the object name and as the key Menu() searches for; the
// caption is shown until UpdateMsg finds a translated one.
struct TMenuInfo {
    const char* name;
    const char* caption;
    TCommandList items;
};

// The order is part of the contract: CreateMenus fills menus_ in this order, and Menu() uses a
// row's index here to find its QMenu. The test menu must stay the last row, because kTestMenu is
// computed from the size.
const TMenuInfo kMenus[] = {
    {"BarButtonFile",
     "文件",
     {C::New, C::Open, kSeparator, C::Save, C::SaveAs, C::SaveToPic, kSeparator, C::Print, kSeparator,
      C::Exit}},
    {"BarButtonEdit", "编辑", {C::AlignLeft,   C::AlignCenterH, C::AlignRight, C::AlignTop, C::AlignCenterV,
                               C::AlignBottom, kSeparator,      C::Up,         C::Down,     C::Left,
                               C::Right,       kSeparator,      C::SpaceH,     C::SpaceV,   kSeparator,
                               C::SameWidth,   C::SameHeight,   C::SameFont,   kSeparator,  C::Delete,
                               kSeparator,     C::Undo,         C::ReDo}},
    {"BarButtonLanguage", "语言", {C::Chinese, C::English, C::Portugal, C::Korean}},
    {"BarButtonApplication",
     "应用",
     {C::ScanWork, C::SearchWork, kSeparator, C::SaveItem, C::ScanStrategy, C::Check, kSeparator,
      C::PrintService, C::BrowData}},
    {"BarButtonHelp", "帮助", {C::Manual, kSeparator, C::About, kSeparator, C::Link}},
    {"dxBarTest", "测试", {C::PaperProperty, C::Preview, C::Log}},
};
// The hidden menu of test commands.
constexpr size_t kTestMenu = std::size(kMenus) - 1;

const TCommandList kTopBar = {C::Larger,     C::Small,     kSeparator,    C::AlignLeft,    C::AlignCenterH,
                              C::AlignRight, kSeparator,   C::AlignTop,   C::AlignCenterV, C::AlignBottom,
                              kSeparator,    C::SameWidth, C::SameHeight, C::SameFont,     kSeparator,
                              C::SpaceH,     C::SpaceV,    kSeparator,    C::Top,          C::Bottom,
                              kSeparator,    C::MiddleH,   C::MiddleV,    kSeparator,      C::Print,
                              C::Preview,    kSeparator,   C::ScanWork,   C::SearchWork};
const TCommandList kLeftBar = {C::AddBar, C::Add2D,   C::AddText,   C::AddRect, C::AddLine,
                               C::AddPic, C::AddGrid, C::AddCovert, kSeparator, C::Paras,
                               C::Data,   C::SNs,     C::DB,        C::TxtData, C::Exp};

// The commands a selection of more than one element enables.
const TCommandId kGroupCommands[] = {C::AlignLeft,    C::AlignRight,   C::AlignTop, C::AlignBottom,
                                     C::AlignCenterH, C::AlignCenterV, C::SpaceH,   C::SpaceV,
                                     C::SameWidth,    C::SameHeight};

// The menus' captions: the key is the menu's name.
const std::pair<const char*, const char*> kMenuKeys[] = {
    {"BarButtonFile", "文件"},        {"BarButtonEdit", "编辑"}, {"BarButtonLanguage", "语言"},
    {"BarButtonApplication", "应用"}, {"BarButtonHelp", "帮助"},
};

// The tray menu's items: the key is the item's name.
const std::pair<const char*, const char*> kTrayKeys[] = {{"N_Show", "显示主界面"}, {"N_Exit", "退出程序"}};

// Ties a message field to its language key and built-in text. The pointer to member lets one loop
// fill all the fields, so a new message needs only a row in the table below.
struct TMessageKey {
    QString TFmMainDesign::*field;
    const char* key;
    const char* builtIn;
};

const TMessageKey kMessageKeys[] = {
    {&TFmMainDesign::sMsgMagnification, "Magnification", "放大率"},
    {&TFmMainDesign::sMsgFileSave, "MsgFileSave", "文件保存"},
    {&TFmMainDesign::sMsgSaveComplete, "MsgSaveComplete", "保存完成"},
    {&TFmMainDesign::sMsgLabelNoCreate, "MsgLabelNoCreate", "标签还未创建"},
    {&TFmMainDesign::sMsgError, "MsgError", "错误"},
    {&TFmMainDesign::sMsgModified, "MsgModified", "文件已经修改, 是否保存?"},
    {&TFmMainDesign::sMsgFile, "MsgFile", "文件"},
    {&TFmMainDesign::sMsgNotExist, "MsgNotExist", "不存在"},
    {&TFmMainDesign::sMsgSureExit, "MsgSureExit", "确定要退出吗?"},
    {&TFmMainDesign::sMsgLabelFile, "MsgLabelFile", "Zentrik标签文件"},
};

// The language commands with the "Language" setting each one chooses.
const std::pair<TCommandId, const char*> kLanguageActions[] = {
    {C::Chinese, "CHINESE"},
    {C::English, "ENGLISH"},
    {C::Portugal, "PORTUGAL"},
    {C::Korean, "KOREAN"},
};

// These texts are both the menu captions and the values handed to NN500Click, so a change here
// changes what that handler receives.
const char* const kZoomPresets[] = {"500%", "400%", "300%", "200%", "150%",
                                    "120%", "100%", "80%",  "60%",  "50%"};

const QString kBuiltInCaption = QStringLiteral("Zentrik条码打印软件 V2.0");
const QString kLinkText = QStringLiteral("zentrik.example");
const QString kLinkUrl = QStringLiteral("https://zentrik.example/");
const QString kSection = QStringLiteral("Main");
// The scroll box's colour around the label, RGB(57, 198, 164).
constexpr TColor kScrollBoxColor = 0xA4C639;
constexpr int kClientWidth = 1240;
constexpr int kClientHeight = 781;
constexpr int kRulerSize = 32;

// The section is looked up afresh on each call, so the text follows a language switch without any
// cached state.
QString MainText(const char* key, const char* builtIn) {
    return TLangSection(kSection).Text(QString::fromLatin1(key), QString::fromUtf8(builtIn));
}

// Walks a command list for menus and toolbars alike; the callers decide what a separator or an
// action means for their widget.
void AddGroups(const TCommandList& items, const std::function<void()>& addSeparator,
               const std::function<void(TCommandId)>& addAction) {
    for (const TCommandId id : items) {
        if (id == kSeparator)
            addSeparator();
        else
            addAction(id);
    }
}

} // namespace

TFmMainDesign::TFmMainDesign(const QStringList& arguments, std::shared_ptr<TMemTable> dataTable)
    : dataTable_(std::move(dataTable)) {
    setObjectName(QStringLiteral("FmMainDesign"));
    // Closing the window deletes it, so it must be created with new and not be deleted again after
    // a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kBuiltInCaption);
    // The messages get their built-in texts first, because UpdateMsg leaves them alone when the
    // language has no section for this window.
    for (const TMessageKey& m : kMessageKeys)
        this->*m.field = QString::fromUtf8(m.builtIn);
    FmMainDesign = this;
    SetMainFormReceiver(this);
    document_ = new TDocumentController(this);
    // The commands' states follow the selection and the undo list as they change.
    connect(document_, &TDocumentController::changed, this, &TFmMainDesign::UpdateCommandStates);
    // Selection changes come without a changed signal, so both signals are needed to keep the
    // states right.
    connect(document_, &TDocumentController::selectionChanged, this, &TFmMainDesign::UpdateCommandStates);
    connect(document_, &TDocumentController::undoStateChanged, this, &TFmMainDesign::ShowUndoState);

    // The actions must exist before the menus and toolbars that place them, and the centre before
    // InitDesigner, which hands its rulers, strip and property holder to the canvas.
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateCentre();
    CreateStatusBar();
    resize(kClientWidth, kClientHeight);
    // Centring uses the window's own size, so the resize comes first. On an available width of
    // 1920 pixels starting at 0, the centre is 959, the window's own is 619, and the left edge
    // lands at 340.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The label is fitted to the scroll box before the window is first shown: lay it out now.
    LayOutNow();

    // The canvas is made before a label is opened, because opening one fits the zoom to the
    // canvas.
    InitDesigner();
    OpenCommandLine(arguments);
    // Only the menu's entry is hidden; its actions still exist, and Preview is on the top toolbar
    // as well.
    menus_[kTestMenu]->menuAction()->setVisible(false);
    CreateTray();
    // The tray menu is already there, since UpdateMsg sets its captions, and the language is
    // selected before its texts are read.
    ChangeLang();
    UpdateMsg();
    // The stored report is taken out before it runs, so it runs once.
    if (pendingReport_)
        std::exchange(pendingReport_, {})();
    // Installed last, so keys and wheel events reach the filter only when the window is fully
    // built.
    qApp->installEventFilter(this);
}

TFmMainDesign::~TFmMainDesign() {
    // The global pointer and the receiver are cleared only if they still name this window; a
    // window created later keeps its own registration.
    if (FmMainDesign == this)
        FmMainDesign = nullptr;
    if (MainFormReceiver() == this)
        SetMainFormReceiver(nullptr);
}

void TFmMainDesign::CreateActions() {
    for (const TMainCommand& command : MainCommands()) {
        auto* action = new QAction(QString::fromUtf8(command.caption), this);
        action->setObjectName(QString::fromLatin1(command.name));
        // The handler is copied into the lambda, and RunGuarded wraps each call, the same way the
        // keys in eventFilter are run.
        connect(action, &QAction::triggered, this,
                [this, handler = command.handler] { RunGuarded([this, handler] { handler(*this); }); });
        // Actions are stored by command id, not by table position, so the rows of the command
        // table may be reordered freely.
        actions_[size_t(command.id)] = action;
    }
    for (const auto& [id, language] : kLanguageActions)
        Action(id)->setCheckable(true);
    SetCommandIcons();
}

// Commands with a picture of their own show it in the menus and toolbars.
void TFmMainDesign::SetCommandIcons() {
    InitCommandIcons();
    for (const TMainCommand& command : MainCommands()) {
        // The picture is found by the command's name; a command without a file simply keeps no
        // icon.
        const QString icon = QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(command.name));
        if (QFile::exists(icon))
            Action(command.id)->setIcon(QIcon(icon));
    }
}

void TFmMainDesign::CreateMenus() {
    for (size_t i = 0; i < std::size(kMenus); ++i) {
        const TMenuInfo& info = kMenus[i];
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(info.caption));
        menu->setObjectName(QString::fromLatin1(info.name));
        AddGroups(
            info.items, [menu] { menu->addSeparator(); },
            [this, menu](TCommandId id) { menu->addAction(Action(id)); });
        menus_.append(menu);
    }
}

void TFmMainDesign::CreateToolBars() {
    topBar = addToolBar(QStringLiteral("Top"));
    topBar->setObjectName(QStringLiteral("dxbrmngr1Bar1"));
    leftBar = new QToolBar(QStringLiteral("Left"), this);
    leftBar->setObjectName(QStringLiteral("dxbrmngr1Bar2"));
    addToolBar(Qt::LeftToolBarArea, leftBar);
    // The top row holds twenty-one commands: at the window's built-in width they fit in every
    // language only as pictures, each naming itself in its tooltip. The left column has room for
    // its captions beside smaller pictures, which keeps its fourteen commands within the height.
    topBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    topBar->setIconSize(QSize(32, 32));
    leftBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    leftBar->setIconSize(QSize(24, 24));
    for (QToolBar* bar : {topBar, leftBar}) {
        bar->setMovable(false);
        AddGroups(
            bar == topBar ? kTopBar : kLeftBar, [bar] { bar->addSeparator(); },
            [this, bar](TCommandId id) { bar->addAction(Action(id)); });
    }
    // The column's buttons take the widest one's width, so their pictures line up whatever the
    // language's captions.
    const auto lineUp = [bar = leftBar] {
        const QList<QAction*> actions = bar->actions();
        int width = 0;
        // The size hint does not include the minimum width set below, so the column can also
        // become narrower again after a switch to shorter captions.
        for (QAction* action : actions)
            width = std::max(width, bar->widgetForAction(action)->sizeHint().width());
        for (QAction* action : actions)
            bar->widgetForAction(action)->setMinimumWidth(width);
    };
    // UpdateMsg sets the captions through the actions, and each such change measures the whole
    // column again. Setting a button's minimum width does not change its action, so this does not
    // call itself.
    for (QAction* action : leftBar->actions())
        connect(action, &QAction::changed, leftBar, lineUp);
    lineUp();
}

// The centre: the rulers above and left of the scroll box that hosts the canvas, the check-result
// strip below, and the property holder docked on the right.
void TFmMainDesign::CreateCentre() {
    // The holder is made first and docked outside the central widget; InitDesigner later passes it
    // to the canvas.
    panelHoder = new TPropertyHolder(this);
    addDockWidget(Qt::RightDockWidgetArea, panelHoder);

    auto* centre = new QWidget(this);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    cxScrollBox1 = new QWidget(centre);
    cxScrollBox1->setObjectName(QStringLiteral("cxScrollBox1"));
    auto* grid = new QGridLayout(cxScrollBox1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    vcrlr1 = new TVecRuler(Qt::Horizontal, cxScrollBox1);
    vcrlr1->setObjectName(QStringLiteral("vcrlr1"));
    vcrlr1->setFixedHeight(kRulerSize);
    vcrlr2 = new TVecRuler(Qt::Vertical, cxScrollBox1);
    vcrlr2->setObjectName(QStringLiteral("vcrlr2"));
    vcrlr2->setFixedWidth(kRulerSize);
    pnl3 = new TVecScrollBox(cxScrollBox1);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    pnl3->setFrameShape(QFrame::NoFrame);
    // The canvas sets its own size from label and zoom; with a resizable widget the scroll area
    // would stretch or shrink it instead.
    pnl3->setWidgetResizable(false);
    pnl3->setBackgroundRole(QPalette::Window);
    QPalette scrollPalette = pnl3->palette();
    scrollPalette.setColor(QPalette::Window, ToQColor(kScrollBoxColor));
    pnl3->setPalette(scrollPalette);
    pnl3->setAutoFillBackground(true);
    // The horizontal ruler starts where the canvas starts, so its offsets are the canvas's.
    grid->addWidget(vcrlr1, 0, 1);
    grid->addWidget(vcrlr2, 1, 0);
    grid->addWidget(pnl3, 1, 1);
    // The stretch of 1 gives spare height to the scroll box, while the strip below keeps its fixed
    // 30 pixels.
    column->addWidget(cxScrollBox1, 1);

    Panel_CheckResult = new QLabel(centre);
    Panel_CheckResult->setObjectName(QStringLiteral("Panel_CheckResult"));
    Panel_CheckResult->setFixedHeight(30);
    QFont checkFont(QStringLiteral("Tahoma"));
    checkFont.setPixelSize(16);
    Panel_CheckResult->setFont(checkFont);
    Panel_CheckResult->setStyleSheet(QStringLiteral("color: red;"));
    column->addWidget(Panel_CheckResult);
    setCentralWidget(centre);
}

void TFmMainDesign::CreateStatusBar() {
    statusBar()->setObjectName(QStringLiteral("stat1"));
    statusPanels[0] = new QLabel(this);
    statusBar()->addWidget(statusPanels[0], 1);

    statusPanels[1] = new QLabel(this);
    QFont linkFont(QStringLiteral("Tahoma"));
    linkFont.setPixelSize(20);
    statusPanels[1]->setFont(linkFont);
    statusPanels[1]->setAlignment(Qt::AlignCenter);
    statusPanels[1]->setFixedWidth(200);
    statusPanels[1]->setText(
        QStringLiteral("<a href=\"%1\" style=\"color: blue;\">%2</a>").arg(kLinkUrl, kLinkText));
    connect(statusPanels[1], &QLabel::linkActivated, this, &TFmMainDesign::stat1Panels1Click);
    statusBar()->addPermanentWidget(statusPanels[1]);

    statusPanels[2] = new QLabel(this);
    statusPanels[2]->setObjectName(QStringLiteral("Label1"));
    statusPanels[2]->setFixedWidth(140);
    statusBar()->addPermanentWidget(statusPanels[2]);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const char* preset : kZoomPresets) {
        QAction* item = PopupMenu1->addAction(QString::fromLatin1(preset));
        // The handler reads the item's text when it is clicked, which is the zoom preset itself,
        // such as "150%".
        connect(item, &QAction::triggered, this, [this, item] { NN500Click(item->text()); });
    }
    statusPanels[2]->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position inside the label, while popup needs screen coordinates.
    connect(statusPanels[2], &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(statusPanels[2]->mapToGlobal(pos)); });
}

// The tray menu always exists; the icon only where the desktop has a tray.
void TFmMainDesign::CreateTray() {
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N_Show = PopupMenu2->addAction(QString::fromUtf8(kTrayKeys[0].second));
    N_Show->setObjectName(QString::fromLatin1(kTrayKeys[0].first));
    PopupMenu2->addSeparator()->setVisible(false);
    N_Exit = PopupMenu2->addAction(QString::fromUtf8(kTrayKeys[1].second));
    N_Exit->setObjectName(QString::fromLatin1(kTrayKeys[1].first));
    connect(N_Show, &QAction::triggered, this, &TFmMainDesign::N_ShowClick);
    connect(N_Exit, &QAction::triggered, this, &TFmMainDesign::N_ExitClick);
    // Without a tray no icon is created; MinimizeToTray and ApplicationMinimize test trayIcon
    // before they hide the window.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    trayIcon = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
    trayIcon->setToolTip(windowTitle());
    trayIcon->setContextMenu(PopupMenu2);
    trayIcon->show();
}

void TFmMainDesign::InitDesigner() {
    // The two checks in this method allow it to run again without making a second canvas or a
    // second set of panels; the remaining lines just set the same links once more.
    if (!aDesigner)
        aDesigner = new TLabelDesign(*document_, pnl3);
    pnl3->setWidget(aDesigner);
    aDesigner->move(0, 0);
    aDesigner->SetZoom(1.0);
    aDesigner->Openers.ContentEditor = [this](TLabelItem& item) { return EditItemContent(item, this); };
    // The canvas gets borrowed pointers to the strip, the rulers and the property holder. They
    // belong to the window's widget tree, and FormClose deletes the canvas before that tree goes.
    aDesigner->Panel_CheckResult = Panel_CheckResult;
    aDesigner->ruX = vcrlr1;
    aDesigner->ruY = vcrlr2;
    aDesigner->holder = panelHoder;
    ConnectZoom();
    if (!FmPaperProp) {
        FmPaperProp = CreatePaperPanel(*this);
        CreateElementPanels(*this);
    }
    pnl3->setCursor(Qt::ArrowCursor);
    aDesigner->setCursor(Qt::ArrowCursor);
    // UpdateMsg calls this after a language switch, so the canvas does not need to know about the
    // language itself.
    SetMsgTarget(TMsgTarget::Canvas, [this] {
        aDesigner->UpdateMsg();
        aDesigner->UpdateEditor();
    });
    aDesigner->Openers.PictureLibrary = [this](QString& svgText) { return ShowPictureLibrary(svgText); };
}

void TFmMainDesign::OpenCommandLine(const QStringList& arguments) {
    if (arguments.isEmpty()) {
        NewLabel();
        return;
    }
    // A path with unquoted spaces arrives in pieces: "My" and "label.zlt" are joined to "My
    // label.zlt". All the arguments together therefore name one file.
    const QString path = arguments.join(QLatin1Char(' '));
    HasFilePara = false;
    if (!QFileInfo(path).isFile()) {
        NewLabel();
        // The message text is put together when the report runs, not here, so it uses the sMsg
        // fields after UpdateMsg has read them.
        ReportAfterLanguage([this, path] { HandleException(Exception(sMsgFile + path + sMsgNotExist)); });
        return;
    }
    // The file is read into a document of its own and handed over only when loading succeeded, so
    // a failed load never leaves a half-read label in the controller.
    auto doc = std::make_unique<TLabelPrint>(dataTable_);
    try {
        doc->LoadFromFile(path);
    } catch (...) {
        // The canvas always has a document: an unreadable file gives a new label.
        NewLabel();
        // The exception ends with this catch block, so a pointer to it is kept. Throwing it again
        // later makes it the current exception, which HandleCurrentException needs.
        ReportAfterLanguage([error = std::current_exception()] {
            try {
                std::rethrow_exception(error);
            } catch (...) {
                HandleCurrentException();
            }
        });
        return;
    }
    // The zoom is computed from the label, so the document is replaced first. The file name is
    // stored before ShowFileName, which makes the stored-label watch look at the current file.
    ReplaceDocument(std::move(doc));
    CacuZoomByLabel();
    Redraw();
    FileName = path;
    ShowFileName(path);
    HasFilePara = true;
}

// Start-up reports its failures once the language texts are read, in the current language.
void TFmMainDesign::ReportAfterLanguage(std::function<void()> report) {
    // There is room for one report; a second call would replace the first. OpenCommandLine sets at
    // most one, since each failure returns at once.
    pendingReport_ = std::move(report);
}

void TFmMainDesign::SetMsgTarget(TMsgTarget target, std::function<void()> updateMsg) {
    // Each target holds one callback, and setting it again replaces the old one. The callback must
    // stay callable as long as UpdateMsg can run.
    msgTargets_[size_t(target)] = std::move(updateMsg);
}

QAction* TFmMainDesign::Action(TCommandId id) const {
    return actions_.at(size_t(id));
}

QAction* TFmMainDesign::Action(const QString& name) const {
    for (const TMainCommand& command : MainCommands())
        if (name == QLatin1String(command.name))
            return Action(command.id);
    return nullptr;
}

QMenu* TFmMainDesign::Menu(const QString& name) const {
    for (size_t i = 0; i < std::size(kMenus); ++i)
        if (name == QLatin1String(kMenus[i].name))
            return menus_[i];
    return nullptr;
}

QLabel* TFmMainDesign::StatusText(int panel) const {
    return statusPanels.at(size_t(panel));
}

QString TFmMainDesign::LanguageSetting() const {
    // Without settings the result is empty, which matches none of the language commands.
    return gSet ? gSet->Values().Language : QString();
}

// The check mark goes to the command named by the setting; the image to the language whose file
// is read, which is Chinese for any other value.
void TFmMainDesign::ShowLanguageMarks() {
    const QString language = LanguageSetting();
    const uint32_t langID = TGLang::LangIdFor(language);
    for (const auto& [id, value] : kLanguageActions) {
        QAction* action = Action(id);
        const QString choice = QString::fromLatin1(value);
        // For the setting "ENGLISH" only that command is checked; for an empty setting none is,
        // although the icon below is still given to the language in use.
        action->setChecked(language == choice);
        const bool isRow = TGLang::LangIdFor(choice) == langID;
        action->setIcon(isRow ? style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
    }
}

// Selects the language file and the Qt translation but changes no text of this window; UpdateMsg
// must follow, as in the constructor and in SwitchLanguage.
void TFmMainDesign::ChangeLang() {
    ShowLanguageMarks();
    if (gLang)
        gLang->SelectLanguage(LanguageSetting());
    SelectQtTranslation(LanguageSetting());
}

void TFmMainDesign::UpdateMsg() {
    // With no section the method stops here: the texts now shown stay, and the registered targets
    // are not called either.
    if (!TLangSection(kSection).Exists())
        return;
    setWindowTitle(QStringLiteral("Zentrik") + MainText("FormTitle", "条码打印软件") +
                   QStringLiteral(" V2.0"));
    for (const auto& [name, builtIn] : kMenuKeys)
        Menu(QString::fromLatin1(name))->setTitle(MainText(name, builtIn));
    for (const TMainCommand& command : MainCommands()) {
        // A command may have a fallback text that differs from its caption in the table; the
        // caption is used only when there is none.
        QString text = MainText(command.key, command.text ? command.text : command.caption);
        if (command.blanks)
            text.prepend(QStringLiteral("  "));
        Action(command.id)->setText(text);
    }
    N_Show->setText(MainText(kTrayKeys[0].first, kTrayKeys[0].second));
    N_Exit->setText(MainText(kTrayKeys[1].first, kTrayKeys[1].second));
    // The messages are read before ShowZoom, which puts the new word for magnification in the
    // status bar.
    ReadMessages();
    ShowZoom();
    for (const std::function<void()>& updateMsg : msgTargets_)
        if (updateMsg)
            updateMsg();
}

// Lists each key UpdateMsg reads with its fallback text. It goes through the same tables, so a new
// row turns up here by itself; only the window title is written out in both places and must be
// kept equal by hand.
QList<std::pair<QString, QString>> TFmMainDesign::BuiltInTexts() {
    QList<std::pair<QString, QString>> texts{{QStringLiteral("FormTitle"), QStringLiteral("条码打印软件")}};
    for (const auto& [name, builtIn] : kMenuKeys)
        texts.append({QString::fromLatin1(name), QString::fromUtf8(builtIn)});
    for (const TMainCommand& command : MainCommands())
        texts.append({QString::fromLatin1(command.key),
                      QString::fromUtf8(command.text ? command.text : command.caption)});
    for (const TMessageKey& m : kMessageKeys)
        texts.append({QString::fromLatin1(m.key), QString::fromUtf8(m.builtIn)});
    for (const auto& [name, builtIn] : kTrayKeys)
        texts.append({QString::fromLatin1(name), QString::fromUtf8(builtIn)});
    return texts;
}

void TFmMainDesign::ReadMessages() {
    for (const TMessageKey& m : kMessageKeys)
        this->*m.field = MainText(m.key, m.builtIn);
}

QString TFmMainDesign::LabelFileFilter() const {
    // The form is a description, a bar and the pattern, as ExecuteFileDialog takes it; the pattern
    // repeated in the description is removed there by QtFileFilter.
    return sMsgLabelFile + QStringLiteral("(*.zlt)|*.zlt");
}

TLabelPrint* TFmMainDesign::LabelPrint() const {
    return document_->Document();
}

void TFmMainDesign::UpdateCommandStates() {
    // Between documents, and while closing, there is nothing to count, so the commands keep their
    // last state.
    if (!LabelPrint())
        return;
    // With one element selected, aligning and spacing are off while MiddleH and MiddleV are on;
    // from two elements on, both groups are enabled.
    const int n = LabelPrint()->GetSelectCnt();
    for (const TCommandId id : kGroupCommands)
        Action(id)->setEnabled(n > 1);
    const TLabelItem* current = LabelPrint()->CurPrintItem;
    // Besides a selection of several elements this needs a current element, and one whose class
    // name is exactly TLabelText.
    Action(C::SameFont)->setEnabled(n > 1 && current && current->ClassName() == QLatin1String("TLabelText"));
    // These three depend on the current element alone, not on how many are selected.
    for (const TCommandId id : {C::Top, C::Bottom, C::Delete})
        Action(id)->setEnabled(current != nullptr);
    Action(C::MiddleH)->setEnabled(n > 0);
    Action(C::MiddleV)->setEnabled(n > 0);
}

void TFmMainDesign::ShowUndoState(bool canUndo, bool canRedo) {
    Action(C::Undo)->setEnabled(canUndo);
    Action(C::ReDo)->setEnabled(canRedo);
}

void TFmMainDesign::ShowZoom() {
    // Before the canvas exists and after FormClose the zoom counts as 1.0. A zoom of 1.25 is shown
    // as 125%.
    const double zoom = aDesigner ? aDesigner->Zoom() : 1.0;
    statusPanels[2]->setText(QStringLiteral("%1: %2%").arg(sMsgMagnification).arg(Round(zoom * 100)));
}

void TFmMainDesign::ReplaceDocument(std::unique_ptr<TLabelPrint> doc) {
    // Replace returns the old document, and as nobody keeps it, it is destroyed in this statement.
    // A pointer from LabelPrint() taken earlier is invalid afterwards.
    document_->Replace(std::move(doc));
    RebindDataWindow();
}

// Every change of the label's file name passes here: the data window follows the new file.
void TFmMainDesign::ShowFileName(const QString& fileName) {
    // The watch takes its file from StoredFileName() and not from the argument, so callers must
    // bring the window's own state up to date first.
    statusPanels[0]->setText(fileName);
    if (storedWatch_)
        storedWatch_->Watch(StoredFileName());
}

void TFmMainDesign::Redraw() {
    if (aDesigner)
        aDesigner->Invalidate();
}

// Runs while a print moves through the records too: the canvas shows each record at once.
void TFmMainDesign::RefreshLabel() {
    if (!LabelPrint())
        return;
    // The texts get their new values before their sizes are worked out, and the listeners are told
    // only after both.
    LabelPrint()->UpdateTextValue();
    LabelPrint()->UpdateTextSize();
    document_->NotifyChanged();
    if (!aDesigner)
        return;
    // repaint draws at once, whereas an ordinary update waits for the event loop and would skip
    // records while a print is running.
    aDesigner->repaint();
    aDesigner->UpdateCheckResult();
}

void TFmMainDesign::SwitchLanguage(const QString& language) {
    if (!gSet || LanguageSetting() == language) {
        // A click toggles the command's check mark; the current language keeps its mark.
        ShowLanguageMarks();
        return;
    }
    // The new value is stored and written before ChangeLang and UpdateMsg, because both work from
    // the setting and take no language of their own.
    gSet->Change([&language](TSettingValues& values) { values.Language = language; });
    gSet->WriteSetting();
    ChangeLang();
    UpdateMsg();
}

void TFmMainDesign::N_ShowClick() {
    // The window may be minimised or hidden in the tray; showNormal brings it back from either,
    // and the next two calls put it in front.
    showNormal();
    raise();
    activateWindow();
}

void TFmMainDesign::N_ExitClick() {
    const QString title = QGuiApplication::applicationDisplayName();
    if (AskQuestion(sMsgSureExit, title, TMsgButtons::YesNo, CurrentLangId()) == TMsgAnswer::Yes)
        close();
}

void TFmMainDesign::stat1Panels1Click() {
    ShellOpen(kLinkUrl);
}

bool TFmMainDesign::event(QEvent* event) {
    // The UM_ values are not members of QEvent::Type, so the switch works on int. Returning true
    // marks a message as handled.
    switch (int(event->type())) {
    case UM_REFRESHLABEL:
        RefreshLabel();
        return true;
    case UM_SAVELABEL:
        ActionSaveExecute();
        return true;
    case UM_RELAYOUT:
    case UM_RELAYOUT2:
        // Setting the present zoom again makes the layout follow it without changing the scale.
        if (aDesigner)
            SetZoom(aDesigner->Zoom());
        return true;
    case UM_ZOOMIN:
        ActionLargerExecute();
        return true;
    case UM_ZOOMOUT:
        ActionSmallExecute();
        return true;
    case UM_ZOOM100:
        SetZoom(1.0);
        return true;
    case UM_ZOOMFIT:
        CacuZoomByLabel();
        return true;
    case QEvent::Show:
        // The language's captions and the first show settle the toolbars and so the scroll box:
        // the label is fitted again to the box the user sees, as the Open command fits it.
        if (!shownOnce_) {
            shownOnce_ = true;
            LayOutNow();
            CacuZoomByLabel();
        }
        // Show and WindowActivate are only watched here; they must break and not return, because
        // the base class still has to handle them.
        break;
    case QEvent::WindowActivate:
        if (aDesigner) {
            aDesigner->setFocus();
            aDesigner->UpdateTextSize();
        }
        break;
    default:
        break;
    }
    return TVexoForm<QMainWindow>::event(event);
}

// An application filter sees a key once for every widget it travels through: the print runs for
// the first of them, the focused control of this window, and never while a dialog is open.
bool TFmMainDesign::eventFilter(QObject* watched, QEvent* event) {
    // The wheel is looked at first, since the checks below let only key presses through.
    if (FilterWheel(watched, event))
        return true;
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return TVexoForm<QMainWindow>::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool own = static_cast<QWidget*>(watched)->window() == this && !QApplication::activeModalWidget();
    // Control has to be among the modifiers but need not be alone, so Ctrl+Shift with the same key
    // matches too.
    if (!own || !(key->modifiers() & Qt::ControlModifier))
        return false;
    for (const TMainCommand& command : MainCommands())
        if (command.ctrlKey != 0 && command.ctrlKey == key->key())
            RunGuarded([this, &command] { command.handler(*this); });
    // False lets the key travel on to the focused widget, even when a command has just run for it.
    return false;
}

void TFmMainDesign::changeEvent(QEvent* event) {
    // The base class handles the event first, so the window's state is settled before it may be
    // hidden.
    TVexoForm<QMainWindow>::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        ApplicationMinimize();
}

void TFmMainDesign::ActionPrintServiceExecute() {
    // The print server window is optional; without one the command does nothing.
    if (!FmPrintServer)
        return;
    FmPrintServer->show();
    FmPrintServer->raise();
    FmPrintServer->activateWindow();
}

// Hides the window whenever there is a tray icon, whether or not the print service runs, unlike
// ApplicationMinimize.
void TFmMainDesign::MinimizeToTray() {
    showMinimized();
    if (trayIcon)
        hide();
}

// While the print service runs, a minimised window leaves only the tray icon. Without a tray
// the window stays on the task bar: hidden, it could not be brought back.
void TFmMainDesign::ApplicationMinimize() {
    // IsPrintServiceActive is a callback that may be unset, so it is tested before it is called;
    // unset counts as not running.
    if (trayIcon && IsPrintServiceActive && IsPrintServiceActive())
        hide();
}

// The canvas keeps covering the scroll box when the window changes size.
void TFmMainDesign::resizeEvent(QResizeEvent* event) {
    TVexoForm<QMainWindow>::resizeEvent(event);
    // Resize events can arrive before InitDesigner has made the canvas and after FormClose has
    // deleted it.
    if (aDesigner)
        aDesigner->UpdateSize();
}

void TFmMainDesign::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    // Accepting leads to the window's deletion because of WA_DeleteOnClose, so FormClose has to
    // come before it.
    event->accept();
}

// A modified label is saved, kept or abandoned as the user answers; a save that was cancelled
// or failed keeps the window open, so no work is lost.
bool TFmMainDesign::FormCloseQuery() {
    // Settings changed in the open data-table window are changes to the label too.
    WriteDataSetting();
    // The flag is read only after WriteDataSetting, which may have changed the label.
    if (!LabelPrint() || !LabelPrint()->IsModified)
        return true;
    switch (AskQuestion(sMsgModified, sMsgFileSave, TMsgButtons::YesNoCancel, CurrentLangId())) {
    case TMsgAnswer::Cancel:
        return false;
    case TMsgAnswer::No:
        return true;
    case TMsgAnswer::Yes:
        break;
    }
    try {
        // The save's own result decides: false, as for a cancelled file dialog, makes closeEvent
        // ignore the close.
        return ActionSaveExecute();
    } catch (...) {
        // An exception must not leave a Qt event handler, so it is reported here and counts as a
        // refusal to close.
        HandleCurrentException();
        return false;
    }
}

// The listeners let go of the document while they all still live; the canvas goes last.
void TFmMainDesign::FormClose() {
    document_->Replace(nullptr);
    // The pointer is cleared before the deletion starts, so handlers that test aDesigner meanwhile
    // see no canvas and not one half destroyed.
    delete std::exchange(aDesigner, nullptr);
}

} // namespace zentrik
