#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace zentrik::test {

// The PDF queue of the CUPS server that the test command starts (scripts/cups_server.sh): jobs
// printed to it come back as PDF files named after the job's title, read back into page images
// with pdftoppm. Tests running side by side tell their jobs apart by their titles.
class CupsPdfQueue {
public:
    CupsPdfQueue();

    // False when the test command started no server; the printing tests then skip.
    bool Available() const { return !name_.isEmpty(); }
    const QString& Name() const { return name_; }

    // Waits until the queue has finished its jobs and the PDF of the job with this title is
    // written; empty when none appears in time.
    QString WaitForPdf(const QString& title) const;
    // Whether a PDF of a job with this title exists.
    bool HasPdf(const QString& title) const;
    // The pages of a PDF rendered at dpi.
    static std::vector<QImage> Pages(const QString& pdf, int dpi);
    // The queue that took the job of this PDF (cups-pdf names the file after the job's number);
    // empty when the server knows no such job.
    static QString QueueOfJob(const QString& pdf);
    // Whether the server has a queue of that name.
    static bool HasQueue(const QString& queue);
    // Makes the queue the server's default printer, as an administrator does; false when refused.
    static bool MakeDefault(const QString& queue);

private:
    QStringList PdfFiles(const QString& title) const;
    bool QueueIdle() const;

    QString name_;
    QString folder_;
};

} // namespace zentrik::test
