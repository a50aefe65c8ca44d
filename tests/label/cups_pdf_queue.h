#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace zentrik::test {

// The PDF queue of the CUPS server that the test command starts (scripts/cups_server.sh): jobs
// printed to it come back as PDF files, read back into page images with pdftoppm.
class CupsPdfQueue {
public:
    CupsPdfQueue();

    // False when the test command started no server; the printing tests then skip.
    bool Available() const { return !name_.isEmpty(); }
    const QString& Name() const { return name_; }

    // Waits until the queue has finished every job and the PDF of a job sent after this object was
    // made has been written; empty when none appears in time.
    QString WaitForNewPdf();
    // The pages of a PDF rendered at dpi.
    static std::vector<QImage> Pages(const QString& pdf, int dpi);

private:
    QStringList PdfFiles() const;
    bool QueueIdle() const;

    QString name_;
    QString folder_;
    QStringList before_;
};

} // namespace zentrik::test
