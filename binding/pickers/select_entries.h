#pragma once

#include <QString>

namespace zentrik {

class TLabelPrint;
class TFmSqlFieldSelect;
class TFmTableFieldSelect;

// What a picker entry gives back: cancelled unless the user chose with OK, and then the text.
struct TPickResult {
    bool Cancelled = true;
    QString Text;
};

// The placeholder pickers, each shown modally for one choice. The entries ending in Tag return
// the placeholder that stands for the choice; SelectParaName and SelectSqlFieldName return the
// bare name (for settings that name a parameter or a database field). An entry that fails raises
// its message and inserts nothing.
TPickResult SelectParaTag(const TLabelPrint& label);
TPickResult SelectParaName(const TLabelPrint& label);
TPickResult SelectSNTag(const TLabelPrint& label);
// Raise sMsgConnectToSqlError when the label's database cannot be read.
TPickResult SelectSqlFieldTag(const TLabelPrint& label);
TPickResult SelectSqlFieldName(const TLabelPrint& label);
TPickResult SelectControlCharTag();
// The formats' current values come from the label's clock.
TPickResult SelectDateTimeTag(TLabelPrint& label);
// Raises sMsgFromCannot0 for a part read without a position.
TPickResult SelectTableFieldTag();
TPickResult SelectSysVarTag();
TPickResult SelectTxtFieldTag();
TPickResult SelectExpTag(const TLabelPrint& label);
TPickResult SelectAITag();

// The two pickers that outlive a failed entry, so the next call shows the user's choices again.
extern TFmSqlFieldSelect* FmSqlFieldSelect;
extern TFmTableFieldSelect* FmTableFieldSelect;

} // namespace zentrik
