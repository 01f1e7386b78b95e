#pragma once

// Character classes of the article HTML as the browser and the link handler read it (windows-1251 bytes).

namespace zelmara::html {

// White space as the browser's HTML reader sees it; 0xA0 is the code page's no-break space.
inline bool isSpace(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0xA0;
}

// Latin letters only: the link handler compares its prefixes without regard to their case.
inline char lowerLatin(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of a digit in base 10 or 16, or -1.
inline int digitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

} // namespace zelmara::html
