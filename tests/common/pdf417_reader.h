#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

namespace zentrik::test {

// A PDF417 reader written from ISO/IEC 15438 for the tests: it knows nothing of the encoder but the
// standard pattern and sub-mode tables in tests/data.
struct TPdf417Reading {
    QString error; // empty when the symbol was read
    int rows = 0;
    int columns = 0;
    int level = 0;
    std::vector<int> codewords; // every codeword, the length descriptor first
    QByteArray data;
};

using TModuleRows = std::vector<std::vector<bool>>;

TPdf417Reading ReadPdf417(const TModuleRows& modules);

// Samples the module centres of a symbol drawn with the given module size and margin in pixels.
TModuleRows SampleModules(const QImage& image, int columns, int rows, int moduleWidth, int moduleHeight,
                          int margin);

} // namespace zentrik::test
