#pragma once

#include <QString>
#include <compare>
#include <cstdint>

namespace zentrik {

// A length in millimetres with four decimals, held as a signed count of 1/10000 mm so that sums
// of positions never drift.
class Length {
public:
    constexpr Length() = default;
    static constexpr Length FromUnits(int64_t units) { return Length(units); }
    // Rounds to the nearest 1/10000 mm, halves to even.
    static Length FromMm(double mm);

    constexpr int64_t Units() const { return units_; }
    constexpr double Mm() const { return double(units_) / 10000.0; }
    // Pixels at a resolution in dots per inch: length x DPI / 254000.
    double Pixels(double dpi) const { return double(units_) * dpi / 254000.0; }

    constexpr Length operator+(Length o) const { return Length(units_ + o.units_); }
    constexpr Length operator-(Length o) const { return Length(units_ - o.units_); }
    constexpr Length operator-() const { return Length(-units_); }
    Length& operator+=(Length o) {
        units_ += o.units_;
        return *this;
    }
    Length& operator-=(Length o) {
        units_ -= o.units_;
        return *this;
    }
    constexpr auto operator<=>(const Length&) const = default;

private:
    constexpr explicit Length(int64_t units) : units_(units) {}
    int64_t units_ = 0;
};

// The shortest decimal text of a length ("80", "4.92", "-1.5", "0"), always with "." so that
// files read the same on every machine.
QString LengthToText(Length value);
// Reads "." or "," as the decimal separator; text that does not parse gives the fallback.
Length TextToLength(const QString& text, Length fallback = Length(), bool* ok = nullptr);
Length TextToLength(QLatin1StringView text, Length fallback = Length(), bool* ok = nullptr);

} // namespace zentrik
