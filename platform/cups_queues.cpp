/*
 * Asks a CUPS server whether it has print queues, at what resolution a queue's jobs are rendered
 * and whether a queue takes jobs. Each of these questions opens its own connection and sends its
 * requests over it, and smart pointers release connection, response and destination on every
 * return path. The resolution is sought in three sources in turn: a zero in either axis passes the
 * question on to the next one.
 */
#include "platform/cups_queues.h"

#include <QRegularExpression>
#include <QTemporaryFile>
#include <cmath>
#include <cups/cups.h>
#include <memory>
#include <vector>

namespace zentrik {

namespace {

// A server that does not answer within this long counts as unreachable.
constexpr int kConnectTimeoutMs = 30000;
// No PPD is larger than this; a larger answer is not read for its default.
constexpr qint64 kMaxPpdBytes = 16 << 20;
constexpr double kCmPerInch = 2.54;

// These deleters give each pointer to the CUPS call that frees it. unique_ptr does not call them
// for null, so a failed CUPS call needs no clean-up.
struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
struct DestFree {
    // cupsFreeDests frees an array of destinations; a single named one counts as an array of
    // length one.
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using Http = std::unique_ptr<http_t, HttpClose>;
using Ipp = std::unique_ptr<ipp_t, IppDelete>;
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

// A connection of its own per question: the print service asks from several threads at once.
Http Connect() {
    // The argument 1 makes the connection blocking, so the requests that follow wait for their
    // answers.
    return Http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             kConnectTimeoutMs, nullptr));
}

Ipp PrinterAttributes(http_t* http, const QString& queue, std::initializer_list<const char*> names) {
    char uri[HTTP_MAX_URI];
    // The queue name is percent-encoded here, so a name with a space still gives a valid URI.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    std::vector<const char*> wanted(names);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(wanted.size()),
                  nullptr, wanted.data());
    // cupsDoRequest frees the request whether or not it succeeds, so the request stays a raw
    // pointer and only the response is owned.
    Ipp response(cupsDoRequest(http, request, "/"));
    // The success codes that may still carry attributes end at IPP_STATUS_OK_CONFLICTING; a higher
    // one gives null, as no response does.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return nullptr;
    return response;
}

TDpi FromDotsPer(int x, int y, bool perCm) {
    if (!perCm)
        return {x, y};
    // 80 dots per cm are 80 * 2.54 = 203.2, rounded to 203 dpi.
    return {int(std::lround(x * kCmPerInch)), int(std::lround(y * kCmPerInch))};
}

// The option a job for the queue carries by default, as lpoptions and the queue's defaults give it.
TDpi JobOption(http_t* http, const QString& queue) {
    const Dest dest(cupsGetNamedDest(http, queue.toUtf8().constData(), nullptr));
    if (!dest)
        return {};
    return ParseCupsResolution(
        QString::fromUtf8(cupsGetOption("Resolution", dest->num_options, dest->options)));
}

TDpi QueueDefault(ipp_t* attributes) {
    ipp_attribute_t* attr = ippFindAttribute(attributes, "printer-resolution-default", IPP_TAG_RESOLUTION);
    if (!attr)
        return {};
    int y = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    const int x = ippGetResolution(attr, 0, &y, &units);
    return FromDotsPer(x, y, units == IPP_RES_PER_CM);
}

TDpi PpdDefault(http_t* http, const QString& queue) {
    QTemporaryFile ppd;
    if (!ppd.open())
        return {};
    const QByteArray resource = "/printers/" + queue.toUtf8() + ".ppd";
    if (cupsGetFd(http, resource.constData(), ppd.handle()) != HTTP_STATUS_OK || ppd.size() > kMaxPpdBytes)
        return {};
    // The download went through the file's descriptor and left its position at the end, so it is
    // rewound before reading.
    ppd.seek(0);
    // The multiline option lets ^ match at the start of any line. Without such a line the capture
    // is empty, which the parser turns into "no resolution".
    static const QRegularExpression line(QStringLiteral("^\\*DefaultResolution:\\s*(\\S+)"),
                                         QRegularExpression::MultilineOption);
    return ParseCupsResolution(line.match(QString::fromLatin1(ppd.readAll())).captured(1));
}

bool Known(const TDpi& dpi) {
    return dpi.x > 0 && dpi.y > 0;
}

} // namespace

// One number counts for both axes: "203dpi" gives 203 x 203, "300x600dpi" gives 300 x 600. Six
// digits at most keep the numbers within int, also after the conversion from cm. Text that does
// not match, an empty one included, and a zero in either axis give 0 x 0.
TDpi ParseCupsResolution(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,6})(?:x(\\d{1,6}))?(dpi|dpcm|dpc)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const int x = match.captured(1).toInt();
    const int y = match.hasCaptured(2) ? match.captured(2).toInt() : x;
    const TDpi dpi =
        FromDotsPer(x, y, !match.captured(3).startsWith(QLatin1String("dpi"), Qt::CaseInsensitive));
    return Known(dpi) ? dpi : TDpi{};
}

TPrintSystemState CupsServerState() {
    const Http http = Connect();
    if (!http)
        return TPrintSystemState::Unreachable;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    const Ipp response(cupsDoRequest(http.get(), request, "/"));
    if (!response)
        return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? TPrintSystemState::NoQueues
                                                             : TPrintSystemState::Unreachable;
    // Not found is taken as a server that answers but has no queues, whether it arrives as the
    // response's status or, above, as the client's last error.
    if (ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND)
        return TPrintSystemState::NoQueues;
    if (ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return TPrintSystemState::Unreachable;
    return ippFindAttribute(response.get(), "printer-name", IPP_TAG_NAME) ? TPrintSystemState::HasQueues
                                                                          : TPrintSystemState::NoQueues;
}

TDpi CupsQueueResolution(const QString& queue) {
    const Http http = Connect();
    if (!http)
        return {};
    // Asked first: a name the server does not know sends the client looking for it on the network.
    const Ipp attributes = PrinterAttributes(http.get(), queue, {"printer-resolution-default"});
    if (!attributes)
        return {};
    if (const TDpi dpi = JobOption(http.get(), queue); Known(dpi))
        return dpi;
    if (const TDpi dpi = QueueDefault(attributes.get()); Known(dpi))
        return dpi;
    return PpdDefault(http.get(), queue);
}

bool CupsQueueAcceptsJobs(const QString& queue) {
    const Http http = Connect();
    if (!http)
        return true;
    const Ipp response = PrinterAttributes(http.get(), queue, {"printer-is-accepting-jobs"});
    ipp_attribute_t* attr =
        response ? ippFindAttribute(response.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN) : nullptr;
    return !attr || ippGetBoolean(attr, 0);
}

} // namespace zentrik
