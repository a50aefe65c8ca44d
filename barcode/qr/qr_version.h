#pragma once

#include <vector>

namespace zentrik {

// The error-correction level as the format information and the version table see it.
enum TQRErrorLevels { ecL, ecM, ecQ, ecH };

struct TErrorCorrectionLevel {
    int Bits = 0;    // the two bits of the format information: L 1, M 0, Q 3, H 2
    int Ordinal = 0; // index of the level's block set in a version: L 0 to H 3
    static TErrorCorrectionLevel ForLevel(TQRErrorLevels level);
};

// Count blocks of DataCodewords data codewords each.
struct TECB {
    int Count;
    int DataCodewords;
};

// The block structure of one version at one level.
struct TECBlocks {
    int ECCodewordsPerBlock = 0;
    std::vector<TECB> ECBlocks;
    int GetNumBlocks() const;
    int GetTotalECCodewords() const { return ECCodewordsPerBlock * GetNumBlocks(); }
};

// One of the 40 QR Code Model 2 versions (ISO/IEC 18004): codeword capacity, block structure per
// level and alignment pattern centres.
class TVersion {
public:
    static constexpr int MaxVersion = 40;

    // Versions are shared constants; no version for numbers outside 1 to 40.
    static const TVersion* GetVersionForNumber(int versionNumber);
    // The smallest version whose data codewords hold the bits at the level; none when even
    // version 40 is too small.
    static const TVersion* ChooseVersion(int numInputBits, const TErrorCorrectionLevel& ecLevel);

    int VersionNumber = 0;
    int TotalCodewords = 0;
    std::vector<int> AlignmentPatternCenters;
    TECBlocks ECBlocks[4]; // L, M, Q, H

    int GetDimensionForVersion() const { return 4 * VersionNumber + 17; }
    const TECBlocks& GetECBlocksForLevel(const TErrorCorrectionLevel& ecLevel) const {
        return ECBlocks[ecLevel.Ordinal];
    }
    int DataCodewords(const TErrorCorrectionLevel& ecLevel) const {
        return TotalCodewords - GetECBlocksForLevel(ecLevel).GetTotalECCodewords();
    }
};

} // namespace zentrik
