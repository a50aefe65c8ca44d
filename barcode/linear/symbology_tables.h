#pragma once

#include <array>
#include <string_view>

// The character tables of the public 1D standards, typed once. Patterns are either written in the
// module notation of TBarcode ('0'-'3' spaces, '5'-'8' bars, 'A'-'D' half bars, of width class 0
// to 3) or, where the standard gives module counts (Code 128, Code 93), as counts 1 to 4 starting
// with a bar. Everything here is constant, so any number of threads may encode at once.
namespace zentrik::symbology_tables {

// 2 of 5: five flags per digit, '1' a wide element.
inline constexpr std::array<std::string_view, 10> kTwoOfFive = {"00110", "10001", "01001", "11000", "00101",
                                                                "10100", "01100", "00011", "10010", "01010"};

struct TCode39Row {
    char ch;
    std::string_view pattern;
    int value;
};

// Code 39 (ISO/IEC 16388): nine elements, bar first; value is the modulo-43 check value.
inline constexpr std::array<TCode39Row, 44> kCode39 = {{
    {'0', "505160605", 0},  {'1', "605150506", 1},  {'2', "506150506", 2},  {'3', "606150505", 3},
    {'4', "505160506", 4},  {'5', "605160505", 5},  {'6', "506160505", 6},  {'7', "505150606", 7},
    {'8', "605150605", 8},  {'9', "506150605", 9},  {'A', "605051506", 10}, {'B', "506051506", 11},
    {'C', "606051505", 12}, {'D', "505061506", 13}, {'E', "605061505", 14}, {'F', "506061505", 15},
    {'G', "505051606", 16}, {'H', "605051605", 17}, {'I', "506051605", 18}, {'J', "505061605", 19},
    {'K', "605050516", 20}, {'L', "506050516", 21}, {'M', "606050515", 22}, {'N', "505060516", 23},
    {'O', "605060515", 24}, {'P', "506060515", 25}, {'Q', "505050616", 26}, {'R', "605050615", 27},
    {'S', "506050615", 28}, {'T', "505060615", 29}, {'U', "615050506", 30}, {'V', "516050506", 31},
    {'W', "616050505", 32}, {'X', "515060506", 33}, {'Y', "615060505", 34}, {'Z', "516060505", 35},
    {'-', "515050606", 36}, {'.', "615050605", 37}, {' ', "516050605", 38}, {'*', "515060605", 0},
    {'$', "515151505", 39}, {'/', "515150515", 40}, {'+', "515051515", 41}, {'%', "505151515", 42},
}};

// Full-ASCII replacement of one character code 0-127 in Code 39: at most two characters.
struct TAsciiReplacement {
    char text[3] = {};
};

namespace detail {

constexpr TAsciiReplacement Pair(char shift, char letter) {
    return TAsciiReplacement{{shift, letter, 0}};
}

constexpr std::array<TAsciiReplacement, 128> MakeCode39Ascii() {
    std::array<TAsciiReplacement, 128> map{};
    map[0] = Pair('%', 'U');
    for (int c = 1; c <= 26; ++c)
        map[c] = Pair('$', char('A' + c - 1));
    for (int c = 27; c <= 31; ++c)
        map[c] = Pair('%', char('A' + c - 27));
    map[32] = TAsciiReplacement{{' ', 0, 0}};
    for (int c = 33; c <= 47; ++c)
        map[c] = Pair('/', char('A' + c - 33));
    for (int c = '0'; c <= '9'; ++c)
        map[c] = TAsciiReplacement{{char(c), 0, 0}};
    map[58] = Pair('/', 'Z');
    for (int c = 59; c <= 63; ++c)
        map[c] = Pair('%', char('F' + c - 59));
    map[64] = Pair('%', 'V');
    for (int c = 'A'; c <= 'Z'; ++c)
        map[c] = TAsciiReplacement{{char(c), 0, 0}};
    for (int c = 91; c <= 95; ++c)
        map[c] = Pair('%', char('K' + c - 91));
    map[96] = Pair('%', 'W');
    for (int c = 'a'; c <= 'z'; ++c)
        map[c] = Pair('+', char('A' + c - 'a'));
    for (int c = 123; c <= 127; ++c)
        map[c] = Pair('%', char('P' + c - 123));
    return map;
}

// Code 93 writes its four shift characters as '[' ($), ']' (%), '{' (/) and '}' (+).
constexpr std::array<TAsciiReplacement, 128> MakeCode93Ascii() {
    std::array<TAsciiReplacement, 128> map = MakeCode39Ascii();
    for (TAsciiReplacement& r : map) {
        char& shift = r.text[0];
        if (r.text[1] == 0)
            continue;
        shift = shift == '$' ? '[' : shift == '%' ? ']' : shift == '/' ? '{' : '}';
    }
    return map;
}

} // namespace detail

inline constexpr std::array<TAsciiReplacement, 128> kCode39Ascii = detail::MakeCode39Ascii();
inline constexpr std::array<TAsciiReplacement, 128> kCode93Ascii = detail::MakeCode93Ascii();

// Code 128 (ISO/IEC 15417): the six module counts of values 0 to 105, bar first.
inline constexpr std::array<std::string_view, 106> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
inline constexpr std::string_view kCode128Stop = "2331112";
inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;

struct TCode93Row {
    char ch;
    std::string_view counts;
};

// Code 93: values 0 to 46 with six module counts each, bar first; the shift characters ($), (%),
// (/) and (+) are held as '[', ']', '{' and '}'.
inline constexpr std::array<TCode93Row, 47> kCode93 = {{
    {'0', "131112"}, {'1', "111213"}, {'2', "111312"}, {'3', "111411"}, {'4', "121113"}, {'5', "121212"},
    {'6', "121311"}, {'7', "111114"}, {'8', "131211"}, {'9', "141111"}, {'A', "211113"}, {'B', "211212"},
    {'C', "211311"}, {'D', "221112"}, {'E', "221211"}, {'F', "231111"}, {'G', "112113"}, {'H', "112212"},
    {'I', "112311"}, {'J', "122112"}, {'K', "132111"}, {'L', "111123"}, {'M', "111222"}, {'N', "111321"},
    {'O', "121122"}, {'P', "131121"}, {'Q', "212112"}, {'R', "212211"}, {'S', "211122"}, {'T', "211221"},
    {'U', "221121"}, {'V', "222111"}, {'W', "112122"}, {'X', "112221"}, {'Y', "122121"}, {'Z', "123111"},
    {'-', "121131"}, {'.', "311112"}, {' ', "311211"}, {'$', "321111"}, {'/', "112131"}, {'+', "113121"},
    {'%', "211131"}, {'[', "121221"}, {']', "312111"}, {'{', "311121"}, {'}', "122211"},
}};
inline constexpr std::string_view kCode93Start = "111141";
// The stop character followed by the termination bar.
inline constexpr std::string_view kCode93Stop = "1111411";

// MSI: the four bits of each digit, most significant first; 0 is "51", 1 is "60".
inline constexpr std::array<std::string_view, 10> kMsi = {"51515151", "51515160", "51516051", "51516060",
                                                          "51605151", "51605160", "51606051", "51606060",
                                                          "60515151", "60515160"};

// POSTNET: five bars per digit (full '5', half 'A'), each followed by a space.
inline constexpr std::array<std::string_view, 10> kPostNet = {
    "5151A1A1A1", "A1A1A15151", "A1A151A151", "A1A15151A1", "A151A1A151",
    "A151A151A1", "A15151A1A1", "51A1A1A151", "51A1A151A1", "51A151A1A1"};

struct TCodabarRow {
    char ch;
    std::string_view pattern;
};

// Codabar: seven elements, bar first.
inline constexpr std::array<TCodabarRow, 20> kCodabar = {{
    {'0', "5050516"}, {'1', "5050615"}, {'2', "5051506"}, {'3', "6150505"}, {'4', "5060515"},
    {'5', "6050515"}, {'6', "5150506"}, {'7', "5150605"}, {'8', "5160505"}, {'9', "6051505"},
    {'-', "5051605"}, {'$', "5061505"}, {':', "6050606"}, {'/', "6060506"}, {'.', "6060605"},
    {'+', "5060606"}, {'A', "5061515"}, {'B', "5151506"}, {'C', "5051516"}, {'D', "5051615"},
}};

// EAN/UPC number sets: A (odd parity) and B (even parity) start with a space, C (right half) with a
// bar; four elements of one to four modules per digit.
inline constexpr std::array<std::string_view, 10> kEanA = {"2605", "1615", "1516", "0805", "0526",
                                                           "0625", "0508", "0706", "0607", "2506"};
inline constexpr std::array<std::string_view, 10> kEanB = {"0517", "0616", "1606", "0535", "1705",
                                                           "0715", "3505", "1525", "2515", "1507"};
inline constexpr std::array<std::string_view, 10> kEanC = {"7150", "6160", "6061", "5350", "5071",
                                                           "5170", "5053", "5251", "5152", "7051"};

// EAN-13: the sets of digits 2 to 7 chosen by the first digit.
inline constexpr std::array<std::string_view, 10> kEan13Parity = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

// UPC-E with number system 0, by check digit: 'E' even parity (set B), 'o' odd (set A). The add-ons
// use the rows without their first letter.
inline constexpr std::array<std::string_view, 10> kUpcEParity = {
    "EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo", "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE"};

// The 2-digit add-on: the sets of its two digits chosen by its value modulo 4.
inline constexpr std::array<std::string_view, 4> kSupp2Parity = {"oo", "oE", "Eo", "EE"};

} // namespace zentrik::symbology_tables
