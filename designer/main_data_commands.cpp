/*
 * Opens the dialogs that edit or browse the current label's data. A handler first checks that
 * there is a label, then hands the dialog pointers into it and runs it modally. Serial numbers and
 * accepted source settings go on to the label file through SaveMute, and UM_REFRESHLABEL then has
 * the main form show the result.
 */
#include "binding/lang_section.h"
#include "binding/lists/fm_data_brow.h"
#include "binding/lists/fm_paras.h"
#include "binding/lists/fm_save_items.h"
#include "binding/lists/fm_sn_list.h"
#include "binding/sources/fm_data_sql.h"
#include "binding/sources/fm_data_txt.h"
#include "designer/fm_main_design.h"
#include "label/document/label_print.h"
#include "label/foundation/dm_master.h"
#include "label/foundation/file_routines.h"
#include "label/settings/label_txt_data.h"
#include "platform/message_box.h"
#include "platform/user_message.h"

namespace zentrik {

bool TFmMainDesign::HasLabelOrSay() {
    if (LabelPrint())
        return true;
    ShowMsgLang(sMsgLabelNoCreate, sMsgError, CurrentLangId());
    return false;
}

// The lists open on the values the label file holds: a print service may have moved them on.
void TFmMainDesign::ActionParasExecute() {
    // The order counts: TakeStoredState uses the label without a null test. It returns false when
    // the label file could not be claimed, and the list then stays closed.
    if (!HasLabelOrSay() || !TakeStoredState(this))
        return;
    TFmParas paras(this);
    paras.SetList(LabelPrint(), &LabelPrint()->Paras);
    paras.exec();
    SendMainFormMessage(UM_REFRESHLABEL);
}

void TFmMainDesign::ActionSNsExecute() {
    if (!HasLabelOrSay() || !TakeStoredState(this))
        return;
    TFmSNList list(this);
    list.SetList(&LabelPrint()->SNs, LabelPrint());
    list.beforeEdit = [this, &list] { return TakeStoredState(&list); };
    list.exec();
    // Runs however the list was closed, as the list works on the label's own SNs; a label without
    // a file name asks for one here.
    SaveMute();
    SendMainFormMessage(UM_REFRESHLABEL);
}

void TFmMainDesign::ActionDBExecute() {
    if (!HasLabelOrSay())
        return;
    // Declared before the dialog, so the source outlives it.
    const std::shared_ptr<TSqlSource> source = LabelPrint()->DataContext().sqlSource;
    TFmDataSql dialog(*source, LabelPrint()->DataTable(), this);
    dialog.SetData(LabelPrint()->LabelSql.get());
    if (dialog.exec() == QDialog::Accepted)
        SaveMute();
    SendMainFormMessage(UM_REFRESHLABEL);
}

void TFmMainDesign::ActionTxtDataExecute() {
    if (!HasLabelOrSay())
        return;
    if (!fmDataTxt_)
        fmDataTxt_ = new TFmDataTxt(this);
    // The dialog is kept between calls, so each call points it at the current label.
    fmDataTxt_->SetData(LabelPrint()->LabelTxtData.get());
    if (fmDataTxt_->exec() != QDialog::Accepted)
        return;
    SaveMute();
    const QString fileName = LabelPrint()->LabelTxtData->FileName;
    if (!fileName.isEmpty()) {
        // Cleared first, so a read that throws leaves no lines of an earlier file behind.
        LabelPrint()->listTxtData.clear();
        LabelPrint()->listTxtData = ReadTextFileLines(fileName);
    }
    SendMainFormMessage(UM_REFRESHLABEL);
}

void TFmMainDesign::ActionSaveItemExecute() {
    if (!HasLabelOrSay())
        return;
    TFmSaveItems items(this);
    items.SetLabelPrint(LabelPrint());
    items.SetList(&LabelPrint()->SaveItems);
    items.exec();
}

void TFmMainDesign::ActionBrowDataExecute() {
    // The null test must stay first, as the other two tests use the label.
    if (!LabelPrint() || LabelPrint()->SaveTableName.isEmpty() || LabelPrint()->SaveItems.empty()) {
        const TLangSection main(QStringLiteral("Main"));
        ShowMsg(main.Text(QStringLiteral("MsgNoSaveSetting"), QStringLiteral("该标签未设置数据保存")),
                main.Text(QStringLiteral("MsgHint"), QStringLiteral("提示")));
        return;
    }
    TFmDataBrow browser(dmMaster->connData, dmMaster->Now().date(), this);
    browser.SetList(LabelPrint()->SaveTableName, &LabelPrint()->SaveItems);
    browser.exec();
}

} // namespace zentrik
