#include "label/document/label_data_table.h"
#include "label/document/label_placeholder_context.h"
#include "label/document/label_print.h"
#include "label/document/print_cell.h"
#include "label/elements/label_bar1d.h"
#include "label/elements/label_bar2d.h"
#include "label/elements/label_text.h"
#include "label/foundation/glang.h"
#include "label/foundation/sn_arithmetic.h"
#include "platform/exception.h"

#include <QFile>
#include <algorithm>

namespace zentrik {

namespace {

template <class T> T* FindByName(const TOwnList<T>& list, const QString& name) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o->Name == name; });
    return found == list.end() ? nullptr : found->get();
}

// Each value not changed here since the file was last read or written takes the file's value now.
template <class T, class V, class Get, class Set>
void TakeUnchanged(TOwnList<T>& list, Get get, Set set, const std::map<QString, V>& read,
                   const std::map<QString, V>& now) {
    for (const auto& object : list) {
        const auto was = read.find(object->Name);
        const auto is = now.find(object->Name);
        if (was != read.end() && was->second == get(*object) && is != now.end())
            set(*object, is->second);
    }
}

// Compared as shown, a value stands beyond the last one in the direction the series counts.
bool IsPastLast(const TLabelSN& sn) {
    const int rc = ComparePadded(sn.ValueCur, sn.ValueLast, sn.Alphabet());
    return sn.ValueStep >= 1 ? rc > 0 : rc < 0;
}

// A series that stops at its last value and has no value left to print.
bool HasEnded(const TLabelSN& sn) {
    return sn.ActionEnd == 0 && (sn.UsedUp || IsPastLast(sn));
}

// Moves a printed value on. Where the next value would pass the last one of a series that stops
// there, the printed value stays, marked used up: a value past the last is never stored or shown,
// and the mark keeps the next job from printing the last value again.
void StepWithinLast(TLabelSN& sn, int nCnt) {
    const QString printed = sn.ValueCur;
    sn.NextValue(nCnt);
    sn.UsedUp = sn.ActionEnd == 0 && IsPastLast(sn);
    if (sn.UsedUp)
        sn.ValueCur = printed;
}

// Records from the current value on, the current one included, before the value outgrows SNLen.
uint64_t SNRecordsLeft(const TLabelSN& sn) {
    if (sn.ActionEnd == 1)
        return kNoRecordLimit;
    if (HasEnded(sn))
        return 0;
    const QString alphabet = sn.Alphabet();
    if (sn.ValueStep > 0 && SNToInt(sn.ValueCur, alphabet) > SNMaxValue(alphabet, sn.SNLen))
        return 0;
    return SNStepsLeft(sn.ValueCur, alphabet, sn.SNLen, sn.ValueStep, sn.LastJump4) + 1;
}

// The element as that class when it is of that class itself, not of a class derived from it.
template <class T> T* ExactlyOf(TLabelItem* item, const char* className) {
    auto* typed = dynamic_cast<T*>(item);
    return typed && typed->ClassName() == QLatin1String(className) ? typed : nullptr;
}

// The density message names the element, so the user finds the symbol among the label's others.
QString TooDenseMessage(const TLabelItem& bar) {
    const QString message = GLangMsg(&TGLang::sMsgBarcodeTooDense);
    return bar.Name.isEmpty() ? message : message + QStringLiteral(" (%1)").arg(bar.Name);
}

} // namespace

std::vector<TLabelSN*> TLabelPrint::UsedSNs() const {
    const QStringList templates = ValueTemplates();
    std::vector<TLabelSN*> used;
    for (const auto& sn : SNs)
        if (zentrik::IsUseSN(templates, sn->Name))
            used.push_back(sn.get());
    return used;
}

void TLabelPrint::UpdateTextValue() {
    for (const auto& exp : ExpItems)
        exp->Evaluate([this](const QString& templ, int) { return GetTextValue(templ, false); });
    for (const auto& item : Items)
        item->UpdateTextValue();
    for (const auto& saveItem : SaveItems)
        saveItem->Value = GetTextValue(saveItem->Text, false);
    for (const auto& check : CheckItems)
        check->ParaA_Value = GetTextValue(check->ParaA, false);
}

void TLabelPrint::UpdateTextSize() {
    for (const auto& item : Items) {
        item->UpdateTextValue();
        if (auto* text = ExactlyOf<TLabelText>(item.get(), "TLabelText"))
            text->ChangeSizeByFontSize();
    }
}

bool TLabelPrint::CheckBarcodeErr() const {
    // 2D codes are encoded here too, so a symbol that cannot be made refuses the job before
    // anything prints.
    return std::none_of(Items.begin(), Items.end(), [](const auto& item) {
        if (const auto* bar2d = ExactlyOf<TLabelBar2D>(item.get(), "TLabelBar2D"))
            return !bar2d->CheckContent();
        const auto* bar = ExactlyOf<TLabelBar1D>(item.get(), "TLabelBar1D");
        return bar && !bar->CheckContent();
    });
}

void TLabelPrint::CheckBarcodes(double dx, double dy, int64_t firstCell, int64_t cells) const {
    if (!CheckBarcodeErr())
        throw Exception(GLangMsg(&TGLang::sMsgBarcodeContentError));
    CheckBarcodesFit(dx, dy, firstCell, cells);
}

void TLabelPrint::CheckBarcodesFit(double dx, double dy, int64_t firstCell, int64_t cells) const {
    const int64_t sheet = int64_t(ColumnCount) * RowCount;
    if (sheet < 1)
        return;
    // A cell's place on the sheet repeats on every sheet.
    cells = std::min(cells, sheet);
    for (const auto& item : Items) {
        const auto* bar = ExactlyOf<TLabelBar1D>(item.get(), "TLabelBar1D");
        if (!bar)
            continue;
        for (int64_t k = firstCell; k < firstCell + cells; ++k) {
            const int64_t cell = k % sheet;
            Length xOff;
            Length yOff;
            CellOffset(*this, int(cell / ColumnCount), int(cell % ColumnCount), xOff, yOff);
            if (!bar->FitsAt(xOff, yOff, dx, dy, RotateAngle))
                throw Exception(TooDenseMessage(*bar));
        }
    }
}

void TLabelPrint::SetParaValue(const QString& ParaName, const QString& ParaValue) {
    TLabelPara* para = FindByName(Paras, ParaName);
    if (!para)
        throw Exception(QStringLiteral("%1 [%2] %3!")
                            .arg(GLangMsg(&TGLang::sMsgPara), ParaName, GLangMsg(&TGLang::sMsgNotExist)));
    para->Value = ParaValue;
}

QString TLabelPrint::GetSNValue(const QString& SNName) const {
    const TLabelSN* sn = FindByName(SNs, SNName);
    return sn ? sn->Prefix + sn->DisplayValue(sn->ValueCur) + sn->Suffix : QString();
}

QString TLabelPrint::GetSNCur(const QString& SNName) const {
    const TLabelSN* sn = FindByName(SNs, SNName);
    return sn ? sn->DisplayValue(sn->ValueCur) : QString();
}

void TLabelPrint::SetSNCur(const QString& SNName, const QString& sCur) {
    TLabelSN* sn = FindByName(SNs, SNName);
    if (!sn)
        throw Exception(QStringLiteral("无此序列号"));
    if (!sn->CheckSNValue(sCur))
        throw Exception(QStringLiteral("序列号的值不符合规范"));
    sn->SetCur(sCur);
}

// The record carrying a series' last value prints, and ends the job: the value stays, used up.
void TLabelPrint::NextSN(bool& IsEnd, int nCnt) {
    const std::vector<TLabelSN*> used = UsedSNs();
    const auto ended = [](const TLabelSN* sn) { return HasEnded(*sn); };
    IsEnd = std::any_of(used.begin(), used.end(), ended);
    if (IsEnd)
        return;
    for (TLabelSN* sn : used)
        StepWithinLast(*sn, nCnt);
    IsEnd = std::any_of(used.begin(), used.end(), ended);
}

// A used-up series whose settings now give it a next value (a later last value, or starting
// again) moves on to it, the used-up value having printed.
bool TLabelPrint::IsSNOver() {
    bool over = false;
    for (TLabelSN* sn : UsedSNs()) {
        if (sn->UsedUp)
            StepWithinLast(*sn, 1);
        if (sn->ActionEnd == 1 && IsPastLast(*sn))
            sn->ValueCur = sn->ValueFirst;
        over = HasEnded(*sn) || over;
    }
    return over;
}

uint64_t TLabelPrint::SNGetLeftMin() {
    uint64_t left = kNoRecordLimit;
    for (const TLabelSN* sn : UsedSNs())
        left = std::min(left, SNRecordsLeft(*sn));
    return left;
}

void TLabelPrint::SaveSNs() {
    for (const auto& sn : SNs)
        sn->SaveCur();
}

void TLabelPrint::LoadSNs() {
    for (const auto& sn : SNs)
        sn->LoadCur();
}

TLabelPrint::TStoredState TLabelPrint::StoredState() const {
    TStoredState state;
    for (const auto& sn : SNs)
        state.positions.emplace(sn->Name, sn->Position());
    for (const auto& para : Paras)
        state.paraValues.emplace(para->Name, para->Value);
    state.txtPos = LabelTxtData->CurPos;
    state.table = TableState();
    return state;
}

// The cursor counts by value, so a preview that moves it and puts it back changes nothing.
TLabelPrint::TTableState TLabelPrint::TableState() const {
    return {dataTable_->ContentVersion(), dataTable_->RecNo(), dataTable_->Eof()};
}

bool TLabelPrint::MergeStoredState(const QString& fileName, TDamagedFile damaged) {
    TLabelPrint stored(TDataContext::New());
    try {
        stored.LoadFromFile(fileName);
    } catch (const Exception&) {
        // Only a file that opens can be damaged: one that cannot be read may hold anything.
        QFile file(fileName);
        if (damaged == TDamagedFile::Raise || !file.open(QIODevice::ReadOnly))
            throw;
        return false;
    }
    TStoredState now = stored.StoredState();
    TakeUnchanged(
        SNs, [](const TLabelSN& sn) { return sn.Position(); },
        [](TLabelSN& sn, const TLabelSN::TPosition& position) { sn.SetPosition(position); },
        fileState_.positions, now.positions);
    TakeUnchanged(
        Paras, [](const TLabelPara& para) { return para.Value; },
        [](TLabelPara& para, const QString& value) { para.Value = value; }, fileState_.paraValues,
        now.paraValues);
    if (LabelTxtData->CurPos == fileState_.txtPos)
        LabelTxtData->CurPos = now.txtPos;
    MergeTable(stored.DataTable(), now.table);
    fileState_ = std::move(now);
    return true;
}

std::vector<TLabelPrint::TSNBehindFile> TLabelPrint::SNsBehindFile() const {
    std::vector<TSNBehindFile> behind;
    for (const auto& sn : SNs) {
        const auto stored = fileState_.positions.find(sn->Name);
        if (stored == fileState_.positions.end())
            continue;
        const int rc = ComparePadded(sn->ValueCur, stored->second.value, sn->Alphabet());
        if (sn->ValueStep >= 1 ? rc < 0 : rc > 0)
            behind.push_back({sn.get(), stored->second.value});
    }
    return behind;
}

// A cursor move is no change of the rows: unless the rows were changed here they follow the file,
// marks and all, and a cursor moved here stays where the user put it. The state recorded is the
// file's, so what was moved or changed here stays the user's until it is saved. A table that never
// met the file has no rows in common with it and stays as it is.
void TLabelPrint::MergeTable(TMemTable& stored, std::optional<TTableState>& merged) {
    const TTableState here = TableState();
    const std::optional<TTableState> read = fileState_.table;
    if (!read || read->version != here.version) {
        if (read)
            TakePrintMarks(*dataTable_, stored);
        merged = read;
        return;
    }
    TakeTable(stored);
    merged = TableState();
    if (here.recNo != read->recNo || here.eof != read->eof)
        RestoreCursor(*dataTable_, here.recNo, here.eof);
}

void TLabelPrint::ResetAllSNCur() {
    for (const auto& sn : SNs)
        sn->SetCur(sn->ValueFirst);
}

void TLabelPrint::NextGUID() {
    LabelGuid = NewGuidText();
}

bool TLabelPrint::CheckValues(QString& sErr) const {
    sErr.clear();
    return std::all_of(CheckItems.begin(), CheckItems.end(),
                       [&](const auto& check) { return check->DoCheck(sErr); });
}

TLabelSaveItem* TLabelPrint::GetSN200LabelSaveItem() const {
    const auto found = std::find_if(SaveItems.begin(), SaveItems.end(), [](const auto& item) {
        return item->FieldName == QLatin1String("SN_200");
    });
    return found == SaveItems.end() ? nullptr : found->get();
}

} // namespace zentrik
