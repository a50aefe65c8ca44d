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
    if (aLabelPrint)
        return true;
    ShowMsgLang(sMsgLabelNoCreate, sMsgError, CurrentLangId());
    return false;
}

void TFmMainDesign::ActionParasExecute() {
    if (!HasLabelOrSay())
        return;
    TFmParas paras(this);
    paras.SetList(aLabelPrint, &aLabelPrint->Paras);
    paras.exec();
    SendMainFormMessage(UM_REFRESHLABEL);
}

void TFmMainDesign::ActionSNsExecute() {
    if (!HasLabelOrSay())
        return;
    TFmSNList list(this);
    list.SetList(&aLabelPrint->SNs, aLabelPrint);
    list.exec();
    SaveMute();
    SendMainFormMessage(UM_REFRESHLABEL);
}

void TFmMainDesign::ActionDBExecute() {
    if (!HasLabelOrSay())
        return;
    const std::shared_ptr<TSqlSource> source = aLabelPrint->DataContext().sqlSource;
    TFmDataSql dialog(*source, aLabelPrint->DataTable(), this);
    dialog.SetData(aLabelPrint->LabelSql.get());
    if (dialog.exec() == QDialog::Accepted)
        SaveMute();
    SendMainFormMessage(UM_REFRESHLABEL);
}

void TFmMainDesign::ActionTxtDataExecute() {
    if (!HasLabelOrSay())
        return;
    if (!fmDataTxt_)
        fmDataTxt_ = new TFmDataTxt(this);
    fmDataTxt_->SetData(aLabelPrint->LabelTxtData.get());
    if (fmDataTxt_->exec() != QDialog::Accepted)
        return;
    SaveMute();
    const QString fileName = aLabelPrint->LabelTxtData->FileName;
    if (!fileName.isEmpty()) {
        aLabelPrint->listTxtData.clear();
        aLabelPrint->listTxtData = ReadTextFileLines(fileName);
    }
    SendMainFormMessage(UM_REFRESHLABEL);
}

void TFmMainDesign::ActionSaveItemExecute() {
    if (!HasLabelOrSay())
        return;
    TFmSaveItems items(this);
    items.SetLabelPrint(aLabelPrint);
    items.SetList(&aLabelPrint->SaveItems);
    items.exec();
}

void TFmMainDesign::ActionBrowDataExecute() {
    if (!aLabelPrint || aLabelPrint->SaveTableName.isEmpty() || aLabelPrint->SaveItems.empty()) {
        ShowMsg(QStringLiteral("该标签未设置数据保存"), QStringLiteral("提示"));
        return;
    }
    TFmDataBrow browser(dmMaster->connData, dmMaster->Now().date(), this);
    browser.SetList(aLabelPrint->SaveTableName, &aLabelPrint->SaveItems);
    browser.exec();
}

} // namespace zentrik
