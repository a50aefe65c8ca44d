#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace zentrik::test {

// A label-printer queue of the CUPS server that the test command starts (scripts/cups_server.sh):
// the label-printer driver CUPS ships, set to a resolution, writes each job's raster stream, as
// it would go to the printer, into a file named after the job's title.
class CupsLabelQueue {
public:
    // The queue set to 203 or to 300 dpi.
    explicit CupsLabelQueue(int dpi);

    // False when the test command started no server; the tests then skip.
    bool Available() const { return !name_.isEmpty(); }
    const QString& Name() const { return name_; }
    int Dpi() const { return dpi_; }

    // Waits until the server has finished the job of this title and written its stream; empty when
    // none appears in time.
    QString WaitForJob(const QString& title) const;
    bool HasJob(const QString& title) const;

    // The labels of a raster stream, one image each, a set dot black; nothing when the stream holds
    // a command this reader does not know.
    static std::vector<QImage> Labels(const QByteArray& stream);

private:
    QStringList JobFiles(const QString& title) const;

    QString name_;
    QString folder_;
    int dpi_;
};

} // namespace zentrik::test
