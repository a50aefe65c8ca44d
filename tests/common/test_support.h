#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zentrik::test {

// Points the program folder at a fresh temporary folder for the lifetime of the object.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString Path() const { return dir_.path(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// A file of the shared standard tables (qr-versions.txt, pdf417-...).
QString SharedDataPath(const QString& name);

// Decodes the symbols in an image with zbarimg; returns the decoded texts (without the
// symbology prefix). extraArgs are passed before the file name, e.g. "-Sean2.enable".
QStringList ZbarDecode(const QImage& image, const QStringList& extraArgs = {});

// Decodes a DataMatrix symbol in an image with dmtxread; empty when nothing was read.
QStringList DmtxDecode(const QImage& image);

} // namespace zentrik::test
