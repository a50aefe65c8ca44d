#include "binding/print_service/print_request_handler.h"

#include "label/document/label_print.h"
#include "label/document/print_keeper.h"
#include "label/foundation/conversions.h"
#include "label/foundation/gset.h"
#include "label/foundation/sn_arithmetic.h"
#include "platform/exception.h"
#include "platform/heap_memory.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace zentrik {

namespace {

// Below this a size member is taken for a mistake and leaves the label as it is.
const Length kMinSize = Length::FromMm(2);
// What the print quantity dialog allows: records of one print and copies of each record.
constexpr int kMaxRecords = 100000;
constexpr int kMaxCopies = 9999;

// Pieces are not trimmed and empty pieces inside are kept; a trailing ";" and an empty value add
// no piece.
QStringList SplitFileNames(const QString& value) {
    QStringList pieces = value.split(';');
    if (pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

// Short names come first, so a short name that happens to equal a path still means its own file.
QString ResolveShortName(const QString& piece, const QList<TPathItem>& items) {
    for (const TPathItem& item : items)
        if (item.Name == piece)
            return item.Path;
    return piece;
}

void SetSize(Length& size, const QString& text) {
    const Length value = TextToLength(text);
    if (value > kMinSize)
        size = value;
}

// Tells the first in line for the printer when a print has given the printer back, wherever it
// did so.
class TPrinterReturned {
public:
    explicit TPrinterReturned(TTurnQueue& turns) : turns_(turns) {}
    ~TPrinterReturned() { turns_.Released(); }
    TPrinterReturned(const TPrinterReturned&) = delete;
    TPrinterReturned& operator=(const TPrinterReturned&) = delete;

private:
    TTurnQueue& turns_;
};

QString ParaReply(const TLabelPrint& label) {
    QStringList paras;
    for (const auto& para : label.Paras)
        paras.append(
            QStringLiteral("{\"value\":%1,\"name\":%2}").arg(JsonQuote(para->Value), JsonQuote(para->Name)));
    return QStringLiteral("{\"paras\":[%1]}").arg(paras.join(','));
}

// A member that the request answers with, before anything prints.
bool Answers(const TJsonMember& member) {
    return member.Name == QLatin1String("PARA_GET") || member.Name.startsWith(QLatin1String("SN_GET_")) ||
           member.Name.startsWith(QLatin1String("SN_SET_"));
}

QString SNReply(const TLabelPrint& label, const TLabelSN& sn) {
    return sn.ValueCur + ',' + label.GetSNValue(sn.Name);
}

// The log and the window keep a head of a long text and its length: a client that sends long
// requests must not make them grow by its own measure.
QString LogHead(const QString& text) {
    constexpr qsizetype kHead = 200;
    if (text.size() <= kHead)
        return text;
    return QStringLiteral("%1... (%2 characters)").arg(text.left(kHead)).arg(text.size());
}

} // namespace

// One request on its connection thread: the texts in force when it arrived and its members.
class TPrintRequestHandler::TRequest {
public:
    TRequest(TPrintRequestHandler& owner, TPrintServiceTexts texts, QList<TJsonMember> members,
             const TAbortFds& abort)
        : owner_(owner), texts_(std::move(texts)), members_(std::move(members)), abort_(abort) {}

    // Each label's file lock is held from its load to its save only: the reply leaves after it
    // is released, so a client that is slow to read holds up nobody else.
    TPrintReply Run(const QString& fileNames) {
        TPrintReply reply;
        try {
            for (const QString& piece : FilesOf(fileNames)) {
                if (!QFileInfo(piece).isFile())
                    throw Exception(QStringLiteral("%1 %2 %3")
                                        .arg(texts_.sMsgFile, LogHead(fileNames), texts_.sMsgNotExist));
                TLockWait wait = TLockWait::Held;
                const TLabelFileLocks::THold hold = LabelFileLocks().Acquire(
                    piece, TLabelFileLocks::Clock::now() + owner_.labelWait_.load(), abort_, wait);
                if (wait == TLockWait::Abandoned) {
                    if (ServiceStopped())
                        throw Exception(texts_.sMsgPrintStopped);
                    reply.Drop = true;
                    return reply;
                }
                if (wait == TLockWait::TimedOut)
                    throw Exception(QStringLiteral("%1: %2").arg(texts_.sMsgLabelBusy, piece));
                if (const std::optional<QString> answer = HandleLabel(piece, hold)) {
                    Finish(reply, QStringLiteral("OK,") + *answer);
                    return reply;
                }
                if (stopped_)
                    break;
            }
            // A label that printed fewer than asked says how many and why after the completion.
            const QStringList completed{QStringLiteral("OK,") + texts_.sMsgPrintCompleted};
            Finish(reply, (completed + shortNotes_).join(QStringLiteral("; ")));
        } catch (const Exception& e) {
            Finish(reply, QStringLiteral("NG,") + e.Message());
        } catch (const std::exception& e) {
            Finish(reply, QStringLiteral("NG,") + QString::fromUtf8(e.what()));
        }
        return reply;
    }

private:
    void Finish(TPrintReply& reply, const QString& text) {
        if (abandoned_) {
            reply.Drop = true;
            return;
        }
        reply.Bytes = text.toUtf8();
        owner_.log_(LogHead(text));
    }

    // The label paths of the request, short names resolved with the settings as they are now.
    QStringList FilesOf(const QString& fileNames) {
        owner_.settings_.ReadSetting();
        const QList<TPathItem> items = owner_.settings_.Values().PathItems;
        QStringList paths;
        for (const QString& piece : SplitFileNames(fileNames))
            paths.append(ResolveShortName(piece, items));
        return paths;
    }

    TLabelSN& FindSN(TLabelPrint& label, const QString& name) const {
        for (const auto& sn : label.SNs)
            if (sn->Name == name)
                return *sn;
        throw Exception(QStringLiteral("%1 \"%2\" %3!").arg(texts_.sMsgSN, name, texts_.sMsgNotExist));
    }

    // Prints and saves one label, or answers at once when a member asks for it.
    std::optional<QString> HandleLabel(const QString& path, const TLabelFileLocks::THold& hold) {
        // A document on a data context of the request's own: the designer's open label, rows and
        // database source are never touched.
        TLabelPrint label(TDataContext::New());
        // A request that answers never prints: the data table, which may take seconds to unpack,
        // stays packed, and SN_SET writes it back as it was.
        const bool answers = std::any_of(members_.begin(), members_.end(), Answers);
        label.LoadFromFile(path,
                           answers ? TLabelPrint::TTableLoad::KeepPacked : TLabelPrint::TTableLoad::Unpack);
        cntRepeat_ = 1;
        cntRecord_ = 1;
        for (const TJsonMember& member : members_) {
            owner_.log_(LogHead(member.Name + ':' + member.Text));
            if (const std::optional<QString> answer = Apply(label, path, member))
                return answer;
        }
        owner_.log_(texts_.sMsgStartPrint);
        const uint64_t generation = owner_.jobsGeneration_;
        label.StopRequested = [this, generation] { return owner_.jobsGeneration_ != generation; };
        // The file holds the job's claim while it prints, and after a failure what its printed
        // labels used, so the next request never prints them a second time.
        TPrintKeeper keeper(hold, path, [this, &label, &path](const TPrintJobClaim* claim) {
            if (const QString text = claim ? ClaimText(path, *claim) : QString(); !text.isEmpty())
                owner_.log_(text);
            label.SaveToFile(path);
        });
        label.KeepPrintState = [&keeper](const TPrintJobClaim* claim) { keeper.Keep(claim); };
        label.ClaimPrinter = [this] { return ClaimPrinter(); };
        try {
            const TPrinterReturned returned(owner_.turns_);
            owner_.printer_(label, cntRepeat_, cntRecord_, label.ColumnCount == 1 && label.RowCount == 1);
        } catch (...) {
            if (!label.StopRequested())
                throw;
            // A stopped job has saved where its labels ended; its client hears how many printed,
            // as after a print that ends short, and the request's later labels do not print.
            stopped_ = true;
            if (label.LastPrint.asked == 0)
                throw Exception(texts_.sMsgPrintStopped);
            label.LastPrint.endedBy = texts_.sMsgPrintStopped;
        }
        if (!stopped_)
            keeper.SaveAfterPrint();
        const QString shortNote = label.LastPrint.ShortText();
        if (!shortNote.isEmpty())
            shortNotes_.append(shortNote);
        return std::nullopt;
    }

    // The service stopped since the request came: a request that waits gives up with the stop's
    // answer rather than leaving its client without one.
    bool ServiceStopped() const { return owner_.jobsGeneration_ != generation_; }

    // The printer is waited for as the label is: until the deadline, or until the client leaves,
    // when nothing is printed and nothing is answered.
    std::unique_lock<std::mutex> ClaimPrinter() {
        TLockWait wait = TLockWait::Held;
        std::unique_lock<std::mutex> held =
            owner_.turns_.Acquire(owner_.settings_.PrintLock(),
                                  TTurnQueue::Clock::now() + owner_.printerWait_.load(), abort_, wait);
        if (wait == TLockWait::Abandoned && ServiceStopped())
            throw Exception(texts_.sMsgPrintStopped);
        abandoned_ = wait == TLockWait::Abandoned;
        if (wait != TLockWait::Held)
            throw Exception(texts_.sMsgPrinterBusy);
        return held;
    }

    // The log's line for a job's claim: what a service killed before the job ends leaves unprinted;
    // empty for a job that takes nothing.
    QString ClaimText(const QString& path, const TPrintJobClaim& claim) const {
        QStringList parts;
        for (const TPrintJobClaim::TSerial& sn : claim.serials)
            parts << QStringLiteral("%1 %2 - %3").arg(sn.name, sn.first, sn.last);
        if (claim.firstRow > 0)
            parts << QStringLiteral("%1 %2 - %3")
                         .arg(texts_.sMsgClaimRows)
                         .arg(claim.firstRow)
                         .arg(claim.lastRow);
        if (claim.firstLine > 0)
            parts << QStringLiteral("%1 %2 - %3")
                         .arg(texts_.sMsgClaimLines)
                         .arg(claim.firstLine)
                         .arg(claim.lastLine);
        if (parts.isEmpty())
            return QString();
        return QStringLiteral("%1 %2: %3").arg(texts_.sMsgJobClaimed, path, parts.join(QStringLiteral("; ")));
    }

    std::optional<QString> Apply(TLabelPrint& label, const QString& path, const TJsonMember& member) {
        const QString& name = member.Name;
        const QString& text = member.Text;
        if (name.startsWith(QLatin1String("P_")))
            label.SetParaValue(name.mid(2), text);
        else if (name == QLatin1String("PARA_GET"))
            return ParaReply(label);
        else if (name.startsWith(QLatin1String("SN_GET_")))
            return SNReply(label, FindSN(label, name.mid(7)));
        else if (name.startsWith(QLatin1String("SN_SET_")))
            return SetSN(label, path, name.mid(7), text);
        else
            ApplySetting(label, name, text);
        return std::nullopt;
    }

    // The new value is in the file before the client hears "OK": an answer that the file could
    // contradict would let the client count on a value the next request does not see.
    QString SetSN(TLabelPrint& label, const QString& path, const QString& snName, const QString& value) {
        TLabelSN& sn = FindSN(label, snName);
        CheckSNValue(sn, value, texts_);
        sn.SetCur(value);
        label.SaveToFile(path);
        return SNReply(label, sn);
    }

    void ApplySetting(TLabelPrint& label, const QString& name, const QString& text) {
        if (name == QLatin1String("PRINTER_NAME")) {
            label.IsDefPrinter = false;
            label.PrinterName = text;
        } else if (name == QLatin1String("PAPER_WIDTH")) {
            SetSize(label.PaperWidth, text);
        } else if (name == QLatin1String("PAPER_HEIGHT")) {
            SetSize(label.PaperHeight, text);
        } else if (name == QLatin1String("LABEL_WIDTH")) {
            SetSize(label.Width, text);
        } else if (name == QLatin1String("LABEL_HEIGHT")) {
            SetSize(label.Height, text);
        } else if (name == QLatin1String("PRINT_REPEAT")) {
            cntRepeat_ = CountOf(name, text, kMaxCopies);
        } else if (name == QLatin1String("PRINT_COUNT")) {
            cntRecord_ = CountOf(name, text, kMaxRecords);
        }
    }

    // A text that is no integer, or one below 1, counts 1; an integer above the maximum, even one
    // beyond every integer type, is refused before anything prints.
    int CountOf(const QString& name, const QString& text, int maximum) const {
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        const QString trimmed = text.trimmed();
        if (!integer.match(trimmed).hasMatch() || trimmed.startsWith(QLatin1Char('-')))
            return 1;
        bool ok = false;
        const qlonglong value = trimmed.toLongLong(&ok);
        if (!ok || value > maximum)
            throw Exception(QStringLiteral("%1: %2 1-%3").arg(texts_.sMsgCountOver, name).arg(maximum));
        return std::max(1, int(value));
    }

    TPrintRequestHandler& owner_;
    const TPrintServiceTexts texts_;
    const QList<TJsonMember> members_;
    const TAbortFds& abort_;
    const uint64_t generation_ = owner_.jobsGeneration_;
    int cntRepeat_ = 1;
    int cntRecord_ = 1;
    // The client left while the request waited for the printer.
    bool abandoned_ = false;
    // The service stopped a job of the request at a label.
    bool stopped_ = false;
    QStringList shortNotes_;
};

TLabelPrinter DocumentPrinter(std::function<QDateTime()> clock) {
    if (!clock)
        clock = [] { return QDateTime::currentDateTime(); };
    return
        [clock = std::move(clock)](TLabelPrint& label, int cntRepeat, int cntRecord, bool isUseSystemCopy) {
            label.Clock = clock;
            label.Print(cntRepeat, cntRecord, isUseSystemCopy, 0, clock());
        };
}

TPrintRequestHandler::TPrintRequestHandler(TGSET& settings, TLabelPrinter printer, TServiceLog log)
    : settings_(settings), printer_(std::move(printer)), log_(std::move(log)) {}

void TPrintRequestHandler::SetTexts(const TPrintServiceTexts& texts) {
    const std::lock_guard lock(textsMutex_);
    texts_ = texts;
}

TPrintServiceTexts TPrintRequestHandler::Texts() const {
    const std::lock_guard lock(textsMutex_);
    return texts_;
}

TPrintReply TPrintRequestHandler::Handle(const QString& request, const QString& peer,
                                         const TAbortFds& abort) {
    const TPrintServiceTexts texts = Texts();
    log_(texts.sMsgRecv + peer + ':' + LogHead(request));
    const std::optional<TJsonValue> value = ReadJsonValue(request);
    if (!value)
        return Malformed(texts.sMsgFormatError);
    // An empty value names no label: answering that all printed would report success for nothing.
    const std::optional<QString> fileNames = value->Member(QStringLiteral("FILE_NAME"));
    if (!fileNames || fileNames->isEmpty())
        return Malformed(texts.sMsgFileNameEmpty);
    const TPrintReply reply = TRequest(*this, texts, value->Members, abort).Run(*fileNames);
    // The request's documents, tables and images are gone: what they freed goes back to the
    // system instead of staying with the thread for requests that may never come.
    GiveBackFreeHeap();
    return reply;
}

TPrintReply TPrintRequestHandler::Malformed(const QString& text) const {
    log_(text);
    TPrintReply reply;
    reply.Bytes = text.toUtf8();
    reply.KeepOpen = true;
    return reply;
}

TPrintReply TPrintRequestHandler::TooLong(const QString& peer) const {
    TPrintReply reply = FormatError(peer);
    reply.KeepOpen = false;
    return reply;
}

TPrintReply TPrintRequestHandler::FormatError(const QString& peer) const {
    const TPrintServiceTexts texts = Texts();
    log_(texts.sMsgClient + peer + ':' + texts.sMsgFormatError);
    TPrintReply reply;
    reply.Bytes = texts.sMsgFormatError.toUtf8();
    reply.KeepOpen = true;
    return reply;
}

void TPrintRequestHandler::CheckSNValue(const TLabelSN& aLabelSN, const QString& ValueCur,
                                        const TPrintServiceTexts& texts) {
    const QString alphabet = aLabelSN.Alphabet();
    if (ValueCur.isEmpty())
        throw Exception(texts.sMsgSNCannotEmpty);
    for (const QChar c : ValueCur)
        if (!alphabet.contains(c))
            throw Exception(texts.sMsgSNError);
    const int sign = aLabelSN.ValueStep > 0 ? 1 : (aLabelSN.ValueStep < 0 ? -1 : 0);
    if (sign != 0 && (ComparePadded(ValueCur, aLabelSN.ValueLast, alphabet) == sign ||
                      ComparePadded(aLabelSN.ValueFirst, ValueCur, alphabet) == sign))
        throw Exception(texts.sMsgSNOver);
    if (ValueCur.size() > aLabelSN.SNLen)
        throw Exception(texts.sMsgSNTooLong);
}

} // namespace zentrik
