#pragma once

#include "binding/vexo_form.h"
#include "designer/main_commands.h"
#include "designer/property_holder.h"
#include "designer/vec_scroll_box.h"
#include "platform/length.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <utility>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QToolBar;

namespace zentrik {

class TDocumentController;
class TFmDataTxt;
class TFmFileLink;
class TFmImageStore;
class TFmLog;
class TFmPaperProp;
class TLabelDesign;
class TLabelItem;
class TLabelPic;
class TVecRuler;
class TLabelPrint;
class TMemTable;
class TPrintClaim;
class TStoredLabelWatch;

// The windows and modules whose texts the main window refreshes after its own on a language
// switch, in the order they are refreshed. Each registers its refresh when it is created.
enum class TMsgTarget {
    Canvas,
    PanelBar1D,
    PanelBar2D,
    PanelConvert,
    PanelGrid,
    PanelLine,
    PanelText,
    PanelRect,
    PanelPic,
    PanelPaper,
    DataWindow,
    DmBar,
    PrintServer,
    Count
};

// The designer's main window: owns the current label document and the canvas that shows it,
// offers the commands, switches the language and receives the other windows' user messages.
class TFmMainDesign : public TVexoForm<QMainWindow> {
    Q_OBJECT
public:
    // Creates the window (FormCreate); arguments are the command-line arguments after the program
    // name, whose join names a label file to open. The document's rows live in dataTable, the
    // data table the data-table window shows.
    TFmMainDesign(const QStringList& arguments, std::shared_ptr<TMemTable> dataTable);
    ~TFmMainDesign() override;

    QString sMsgMagnification;
    QString sMsgFileSave;
    QString sMsgSaveComplete;
    QString sMsgLabelNoCreate;
    QString sMsgError;
    QString sMsgModified;
    QString sMsgFile;
    QString sMsgNotExist;
    QString sMsgSureExit;
    QString sMsgLabelFile;

    TLabelDesign* aDesigner = nullptr;
    // The property panel of the label, in front while no element is current.
    TFmPaperProp* FmPaperProp = nullptr;
    // The current document, held by the controller (Document()); null without one.
    TLabelPrint* LabelPrint() const;
    QString FileName;
    // True when a label file given on the command line was opened at start-up.
    bool HasFilePara = false;
    // Whether the print service's TCP server runs; minimising then hides the window to the tray.
    std::function<bool()> IsPrintServiceActive;

    // The keys of the language section "Main" with their built-in texts.
    static QList<std::pair<QString, QString>> BuiltInTexts();

    void ChangeLang();
    void UpdateMsg();
    // Enables the arrangement and element commands by the selection and the current element.
    void UpdateCommandStates();
    void ShowUndoState(bool canUndo, bool canRedo);
    // The magnification in the status bar.
    void ShowZoom();
    void InitDesigner();
    void SetMsgTarget(TMsgTarget target, std::function<void()> updateMsg);

    void SetZoom(long double fZoom);
    void CacuZoomByLabel();
    // Saves to FileName, asking for a name first when there is none, and keeps the serial numbers
    // others moved on in the file unless they were changed here; false when nothing was saved.
    bool SaveMute();
    // FileName when that file exists: the file whose serial state others may move on.
    QString StoredFileName() const;

    // File commands (main_file_commands.cpp). New and Open ask first whether to save a modified
    // label; Open replaces the label only when the file loaded.
    void ActionNewExecute();
    void ActionOpenExecute();
    bool ActionSaveExecute();
    void ActionSaveAsExecute();
    void ActionSaveToPicExecute();
    // Print and preview ask for the counts; the label is saved afterwards, also after a failure,
    // since the serial numbers and record positions a print advanced must not print again.
    void ActionPrintExecute();
    void ActionPreviewExecute();

    // Element and arrangement commands (main_edit_commands.cpp).
    void ActionAddBarExecute();
    void ActionAdd2DExecute();
    void ActionAddTextExecute();
    void ActionAddRectExecute();
    void ActionAddLineExecute();
    void ActionAddGridExecute();
    void ActionAddCovertExecute();
    void ActionAddPicExecute();
    void ActionDeleteExecute();
    void ActionAlignLeftExecute();
    void ActionAlignCenterHExecute();
    void ActionAlignRightExecute();
    void ActionAlignTopExecute();
    void ActionAlignCenterVExecute();
    void ActionAlignBottomExecute();
    void ActionMiddleHExecute();
    void ActionMiddleVExecute();
    void ActionUpExecute();
    void ActionDownExecute();
    void ActionLeftExecute();
    void ActionRightExecute();
    void ActionSpaceHExecute();
    void ActionSpaceVExecute();
    void ActionSameWidthExecute();
    void ActionSameHeightExecute();
    void ActionSameFontExecute();
    void ActionTopExecute();
    void ActionBottomExecute();
    void ActionUndoExecute();
    void ActionReDoExecute();
    void ActionLargerExecute();
    // Shows the data-table window, bound to the current document (fm_main_design_data.cpp).
    void ActionDataExecute();
    // Writes the data-table window's settings into the document; printing runs it first.
    void WriteDataSetting();
    void ActionSmallExecute();
    // A picture of the library (result 1) or of a file (result 6) for the picture element; false
    // when the picker was cancelled or the file did not load.
    bool ChoosePicture(TLabelPic& pic);
    // The picture library, kept alive between uses; the canvas's double click opens it too.
    int ShowPictureLibrary(QString& svgText);

    // The label's lists and data sources (main_data_commands.cpp).
    void ActionParasExecute();
    void ActionSNsExecute();
    void ActionDBExecute();
    void ActionTxtDataExecute();
    void ActionSaveItemExecute();
    void ActionBrowDataExecute();
    // The text-file source dialog, kept alive between uses; null before the first.
    TFmDataTxt* FmDataTxt() const { return fmDataTxt_; }
    // The expression and content-check lists of the label (main_label_list_commands.cpp).
    void ActionExpExecute();
    void ActionCheckExecute();

    // Help and test commands (main_application_commands.cpp).
    void ActionManualExecute();
    void ActionAboutExecute();
    void ActionLinkExecute();
    void ActionLogExecute();
    // The label setup dialog the canvas's opener runs.
    void ActionPaperPropertyExecute();
    // The language commands: "CHINESE", "ENGLISH", "PORTUGAL" or "KOREAN".
    void SwitchLanguage(const QString& language);
    void NN500Click(const QString& caption);
    // Shows the print-service window without waiting.
    void ActionPrintServiceExecute();
    // The work modes and the scan strategy (main_work_commands.cpp).
    void ActionScanWorkExecute();
    void ActionSearchWorkExecute();
    void ActionScanStrategyExecute();
    void N_ShowClick();
    void N_ExitClick();
    // Minimised, and hidden behind the tray icon where the desktop has a tray.
    void MinimizeToTray();
    void stat1Panels1Click();
    // The wheel over the scroll box (scroll or zoom by the canvas's wheel mode) and over the
    // property holder (scroll the current element's page); down is a notch towards the user.
    bool FormMouseWheel(QPoint globalPos, bool down, Qt::KeyboardModifiers modifiers);
    void pnl3HScroll();
    void pnl3VScroll();

    QAction* Action(TCommandId id) const;
    // The command, menu or status component of that name (the command table's object name).
    QAction* Action(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    QLabel* StatusText(int panel) const;
    QLabel* CheckResult() const { return Panel_CheckResult; }
    TVecScrollBox* ScrollBox() const { return pnl3; }
    TVecRuler* HorizontalRuler() const { return vcrlr1; }
    TVecRuler* VerticalRuler() const { return vcrlr2; }
    TPropertyHolder* PropertyHolder() const { return panelHoder; }
    TDocumentController* Document() const { return document_; }
    QMenu* TrayMenu() const { return PopupMenu2; }
    QMenu* ZoomMenu() const { return PopupMenu1; }
    QSystemTrayIcon* TrayIcon() const { return trayIcon; }
    QToolBar* TopBar() const { return topBar; }
    QToolBar* LeftBar() const { return leftBar; }

    // The windows that stay alive once opened.
    TFmImageStore* FmImageStore = nullptr;
    TFmFileLink* FmFileLink = nullptr;
    TFmLog* FmLog = nullptr;
    // The manual beside the program; its command reports it missing.
    static QString ManualPath();

protected:
    bool event(QEvent* event) override;
    // Ctrl+P prints whatever other modifiers are held; the key then goes on to the focused control.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateActions();
    void SetCommandIcons();
    void CreateMenus();
    void CreateToolBars();
    void CreateCentre();
    void CreateStatusBar();
    void CreateTray();
    void ConnectZoom();
    bool IsWheelArea(QObject* watched) const;
    // Takes the wheel over the scroll box and the dock; true when it was used.
    bool FilterWheel(QObject* watched, QEvent* event);
    void LayOutNow();
    void OpenCommandLine(const QStringList& arguments);
    void ReportAfterLanguage(std::function<void()> report);
    void ReadMessages();
    QString LanguageSetting() const;
    void ShowLanguageMarks();
    void ReplaceDocument(std::unique_ptr<TLabelPrint> doc);
    void RebindDataWindow();
    void NewLabel();
    TLabelItem* AddElement(std::unique_ptr<TLabelItem> item);
    template <class T> void AddElementOf();
    // Runs an arrangement on an unlocked label and redraws.
    void Arrange(void (TLabelPrint::*operation)());
    void MoveCurrent(double dxMm, double dyMm);
    void Space(void (TLabelPrint::*operation)(Length));
    // True with a label; without one, the no-document message and false.
    bool HasLabelOrSay();
    // The counts of a print or preview, after saving a changed label; false when cancelled. A
    // print is refused before that when it cannot go ahead.
    struct TPrintCounts {
        int repeat = 1;
        int records = 1;
        // The label's changes could not be saved to its file, which this user may not write.
        bool unsaved = false;
    };
    bool AskPrintCounts(TPrintCounts& counts, bool forPrint);
    void RefuseUnkeptProgress(const TPrintClaim& claim);
    void CheckPrintable();
    void ShowChangesNotSaved();
    // Saves to fileName under its lock, after the serial state others stored in the label's own
    // file; false when the user cancelled the wait for the file.
    bool SaveMerged(const QString& fileName);
    // For a caller holding the label file that has just merged it: a serial number set back here
    // behind the file's value is kept only when the user, told which values were printed, says so.
    void AskSNsSetBack();
    // Brings the label up to what its file holds before a list or the data window shows it, under
    // the file's lock (a busy box over parent waits while another holds it); false when the user
    // cancelled the wait. A damaged file holds nothing to take.
    bool TakeStoredState(QWidget* parent);
    // The open data window's follow of the label file: false when the file could not be taken now.
    bool FollowStoredLabel();
    // Asks for a file name when the label has none; false when cancelled.
    bool AskFileNameIfNone();
    // SaveMute for a caller that holds the label file already.
    void SaveClaimed();
    void SaveBeforePrint();
    // False when the user cancelled the wait for the label or the printer.
    bool PrintAndSave(int repeat, int records);
    void SaveAfterPrint();
    QString StartFolder() const;
    void ShowFileName(const QString& fileName);
    void SaveTo(const QString& fileName);
    void Redraw();
    void RefreshLabel();
    void ApplicationMinimize();
    bool FormCloseQuery();
    void FormClose();
    QString LabelFileFilter() const;

    std::shared_ptr<TMemTable> dataTable_;
    TDocumentController* document_ = nullptr;
    TPropertyHolder* panelHoder = nullptr;
    QWidget* cxScrollBox1 = nullptr;
    TVecRuler* vcrlr1 = nullptr;
    TVecRuler* vcrlr2 = nullptr;
    TVecScrollBox* pnl3 = nullptr;
    QLabel* Panel_CheckResult = nullptr;
    std::array<QLabel*, 3> statusPanels{};
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* N_Show = nullptr;
    QAction* N_Exit = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    QToolBar* topBar = nullptr;
    QToolBar* leftBar = nullptr;
    std::array<QAction*, size_t(TCommandId::Count)> actions_{};
    // The menus in the order of their table.
    QList<QMenu*> menus_;
    std::array<std::function<void()>, size_t(TMsgTarget::Count)> msgTargets_;
    std::function<void()> pendingReport_;
    bool shownOnce_ = false;
    TFmDataTxt* fmDataTxt_ = nullptr;
    // Follows the label file while the data window is open; it goes with the window.
    QPointer<TStoredLabelWatch> storedWatch_;
};

// The main window while it lives; the receiver of the user messages.
extern TFmMainDesign* FmMainDesign;

} // namespace zentrik
