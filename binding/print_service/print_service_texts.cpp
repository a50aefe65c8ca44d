/*
 * Ties the message fields to their language keys in one table, so that code holding a
 * TPrintServiceTexts can walk the entries and reach each text through its member pointer instead
 * of naming the fields one by one.
 */
#include "binding/print_service/print_service_texts.h"

namespace zentrik {

const std::vector<TPrintServiceTexts::Key>& TPrintServiceTexts::Keys() {
    using T = TPrintServiceTexts;
    // Built once, on the first call, and shared by later ones; the language makes that first build
    // safe between threads. The entries belong to no particular object: texts.*entry.field picks
    // the string in whichever texts is given. A new field needs a line here too, since the
    // compiler does not notice one left out.
    static const std::vector<Key> keys = {
        {&T::sMsgPort1000, "sMsgPort1000"},
        {&T::sMsgSNCannotEmpty, "sMsgSNCannotEmpty"},
        {&T::sMsgSNError, "sMsgSNError"},
        {&T::sMsgSNOver, "sMsgSNOver"},
        {&T::sMsgSNTooLong, "sMsgSNTooLong"},
        {&T::sMsgFile, "sMsgFile"},
        {&T::sMsgNotExist, "sMsgNotExist"},
        {&T::sMsgSN, "sMsgSN"},
        {&T::sMsgClient, "sMsgClient"},
        {&T::sMsgConnected, "sMsgConnected"},
        {&T::sMsgDisConnected, "sMsgDisConnected"},
        {&T::sMsgRecv, "sMsgRecv"},
        {&T::sMsgFormatError, "sMsgFormatError"},
        {&T::sMsgFileNameEmpty, "sMsgFileNameEmpty"},
        {&T::sMsgStartPrint, "sMsgStartPrint"},
        {&T::sMsgPrintCompleted, "sMsgPrintCompleted"},
        {&T::sMsgTooManyClients, "sMsgTooManyClients"},
        {&T::sMsgTimeout, "sMsgTimeout"},
        {&T::sMsgPrintStopped, "sMsgPrintStopped"},
        {&T::sMsgLabelBusy, "sMsgLabelBusy"},
        {&T::sMsgPrinterBusy, "sMsgPrinterBusy"},
        {&T::sMsgCountOver, "sMsgCountOver"},
        {&T::sMsgServiceBusy, "sMsgServiceBusy"},
        {&T::sMsgTooMuchData, "sMsgTooMuchData"},
        {&T::sMsgJobClaimed, "sMsgJobClaimed"},
        {&T::sMsgClaimRows, "sMsgClaimRows"},
        {&T::sMsgClaimLines, "sMsgClaimLines"},
        {&T::sMsgStopSignal, "sMsgStopSignal"},
    };
    return keys;
}

} // namespace zentrik
