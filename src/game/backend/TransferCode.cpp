/*
 * Reads typed transfer codes in two ways, Read dropping what does not belong and noting it in
 * flags while Normalize refuses the whole text, and splits a code with a dash for display.
 */
#include "game/backend/TransferCode.h"

namespace BackendCore::transfer_code {

namespace {
bool Known(char c) { return kAlphabet.find(c) != std::string_view::npos; }
// Spaces, dashes and the separators a paste brings along are no part of a code.
bool Separator(char c) { return c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r' || c == '_' || c == '.'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

Typed Read(std::string_view typed) {
    Typed out;
    for (char c : typed) {
        if (Separator(c)) continue;
        const char up = Upper(c);
        if (!Known(up)) {
            (up == '0' || up == 'O' || up == '1' || up == 'I' || up == 'L' ? out.lookAlike : out.other) = true;
            continue;
        }
        // A ninth valid character is dropped without setting a flag.
        if (out.code.size() < kLength) out.code.push_back(up);
    }
    return out;
}

std::optional<std::string> Normalize(std::string_view typed) {
    // The cap counts separators too, so eight good characters among 25 spaces are refused.
    if (typed.size() > 32) return std::nullopt;
    std::string code;
    for (char c : typed) {
        if (Separator(c)) continue;
        const char up = Upper(c);
        if (!Known(up)) return std::nullopt;
        code.push_back(up);
    }
    if (code.size() != kLength) return std::nullopt;
    return code;
}

std::string Format(std::string_view code) {
    // ABCD stays as it is and ABCDE becomes ABCD-E, so a half-typed code never ends in a dash.
    if (code.size() <= kLength / 2) return std::string(code);
    return std::string(code.substr(0, kLength / 2)) + "-" + std::string(code.substr(kLength / 2));
}

} // namespace BackendCore::transfer_code
