#pragma once

#include <vector>

namespace zentrik {

// GF(256) of QR Code: primitive polynomial x^8 + x^4 + x^3 + x^2 + 1 (285), generator base 0.
class TGenericGF {
public:
    static const TGenericGF& QRCodeField256();

    int Exp(int a) const { return exp_[a]; }
    int Multiply(int a, int b) const;

private:
    TGenericGF();
    int exp_[256];
    int log_[256];
};

// Appends Reed-Solomon error-correction codewords to a block of data codewords.
class TReedSolomonEncoder {
public:
    // toEncode holds the data followed by degree places that receive the error-correction
    // codewords; degree 0, or no data, leaves it unchanged.
    static void Encode(std::vector<int>& toEncode, int degree);
    // The generator polynomial of the degree, highest coefficient first:
    // (x + a^0)(x + a^1)...(x + a^(degree-1)).
    static const std::vector<int>& BuildGenerator(int degree);
};

} // namespace zentrik
