#include "barcode/qr/reed_solomon.h"

#include <deque>
#include <mutex>

namespace zentrik {

TGenericGF::TGenericGF() {
    int x = 1;
    for (int i = 0; i < 256; ++i) {
        exp_[i] = x;
        x <<= 1;
        if (x >= 256)
            x = (x ^ 285) & 0xFF;
    }
    log_[0] = 0;
    for (int i = 0; i < 255; ++i)
        log_[exp_[i]] = i;
}

const TGenericGF& TGenericGF::QRCodeField256() {
    static const TGenericGF field;
    return field;
}

int TGenericGF::Multiply(int a, int b) const {
    if (a == 0 || b == 0)
        return 0;
    return exp_[(log_[a] + log_[b]) % 255];
}

// Generators are shared by every block and every thread: the cache only grows, under a lock,
// and a deque keeps the polynomials handed out in place while it grows.
const std::vector<int>& TReedSolomonEncoder::BuildGenerator(int degree) {
    static std::mutex mutex;
    static std::deque<std::vector<int>> cache{{1}};
    std::lock_guard<std::mutex> lock(mutex);
    const TGenericGF& field = TGenericGF::QRCodeField256();
    while (int(cache.size()) <= degree) {
        const std::vector<int>& last = cache.back();
        const int root = field.Exp(int(cache.size()) - 1);
        std::vector<int> next(last.size() + 1, 0);
        for (size_t i = 0; i < last.size(); ++i) {
            next[i] ^= last[i];
            next[i + 1] ^= field.Multiply(last[i], root);
        }
        cache.push_back(std::move(next));
    }
    return cache[degree];
}

void TReedSolomonEncoder::Encode(std::vector<int>& toEncode, int degree) {
    if (degree <= 0 || int(toEncode.size()) <= degree)
        return;
    const TGenericGF& field = TGenericGF::QRCodeField256();
    const std::vector<int>& generator = BuildGenerator(degree);
    const int dataCount = int(toEncode.size()) - degree;
    // Long division of data x^degree by the monic generator; the remainder is the EC codewords.
    std::vector<int> remainder(degree, 0);
    for (int i = 0; i < dataCount; ++i) {
        const int factor = toEncode[i] ^ remainder[0];
        remainder.erase(remainder.begin());
        remainder.push_back(0);
        for (int j = 0; j < degree; ++j)
            remainder[j] ^= field.Multiply(generator[j + 1], factor);
    }
    for (int j = 0; j < degree; ++j)
        toEncode[dataCount + j] = remainder[j];
}

} // namespace zentrik
