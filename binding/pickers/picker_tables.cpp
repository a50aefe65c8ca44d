/*
 * Builds the fixed lists of choices that the pickers offer: control characters, date formats and
 * system variables. Each accessor keeps its list in a function-local static, so the list is built
 * on the first call, which C++ makes safe between threads, and later calls hand back the same
 * object. Callers get a const reference that holds until the program's statics are destroyed, so
 * they need not copy the rows.
 */
#include "binding/pickers/picker_tables.h"

namespace zentrik {

namespace {

// The ASCII names of the control characters 0 to 31.
constexpr const char* kControlNames[] = {
    "NUL", "SOH", "STX",         "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT  (TAB)", "LF  (Line Feed)",
    "VT",  "FF",  "CR  (Enter)", "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4",       "NAK",
    "SYN", "ETB", "CAN",         "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// Code 10 gives Dec "10" and Hex "0A": the base-16 text is padded with zeros to two digits, then
// raised to capitals.
TControlChar ControlChar(int code, const char* name) {
    return {QString::number(code), QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper(),
            QString::fromLatin1(name)};
}

} // namespace

const std::vector<TControlChar>& ControlCharTable() {
    static const std::vector<TControlChar> table = [] {
        std::vector<TControlChar> rows;
        // The code is also the index into kControlNames, so that array must keep one name for each
        // code from 0 to 31, in code order.
        for (int code = 0; code < 32; ++code)
            rows.push_back(ControlChar(code, kControlNames[code]));
        // 127 lies outside that run and is added by itself, with Hex "7F".
        rows.push_back(ControlChar(127, "DEL"));
        return rows;
    }();
    return table;
}

// These are codes for the date placeholder, not captions, so respelling one changes what the
// placeholder asks for. Minutes are written nn because mm is the month, as in "yyyy-mm-dd
// hh:nn:ss".
const QStringList& DateFormatTable() {
    static const QStringList table = {"yyyymmdd",
                                      "mmddyyyy",
                                      "ddmmyyyy",
                                      "yymmdd",
                                      "mmddyy",
                                      "ddmmyy",
                                      "mmdd",
                                      "ddmm",
                                      "hhnnss",
                                      "hhnn",
                                      "yyyy-mm-dd hh:nn:ss",
                                      "yyyy-mm-dd",
                                      "hh:nn:ss",
                                      "hh:nn",
                                      "week",
                                      "y",
                                      "ma",
                                      "da",
                                      "dayofweek",
                                      "dayofyear",
                                      "date_cnt_20170101_36",
                                      "yy"};
    return table;
}

// Name is what a tag such as [#<PageIdx>#] carries and must stay as it is; Remark is text for the
// reader.
const std::vector<TSysVar>& SysVarTable() {
    static const std::vector<TSysVar> table = {{"DataCnt", QStringLiteral("打印数据笔数")},
                                               {"DataIdx", QStringLiteral("当前是第几笔数据")},
                                               {"RepeatCnt", QStringLiteral("打印份数")},
                                               {"PageCnt", QStringLiteral("打印的总页数(数据笔数*打印份数")},
                                               {"PageIdx", QStringLiteral("当前是第几页")},
                                               {"GUID", QStringLiteral("随机唯一码")},
                                               {"FUC1", QStringLiteral("GS1-128的功能符")}};
    return table;
}

} // namespace zentrik
