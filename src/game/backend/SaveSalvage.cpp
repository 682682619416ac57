// Taking what can be taken from a stored text the JSON reader rejects: a record cut off mid-write by
// a full disk, a NUL byte, bytes that are not UTF-8, or numbers JSON has no words for.
#include "game/backend/SaveFormat.h"

#include "engine/io/Json.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace BackendCore {

namespace {
// The length of a well-formed UTF-8 sequence starting at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    if (n == 2 && c < 0xC2) return 0; // an overlong form
    return n;
}

bool Word(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// The text with its bytes mended and every open string, list and object closed.
std::string Mend(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::string open; // '{' and '[' still open
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\0') {
            ++i;
            continue;
        }
        const std::size_t n = Utf8Length(text, i);
        if (n == 0) {
            if (inString) out += '?';
            ++i;
            continue;
        }
        if (inString) {
            if (c == '\\' && i + 1 < text.size()) {
                out.append(text.substr(i, 2));
                i += 2;
                continue;
            }
            if (c == '"') inString = false;
            if (static_cast<unsigned char>(c) >= 0x20) out.append(text.substr(i, n));
            i += n;
            continue;
        }
        if (Word(c)) {
            // A bare word or number: NaN, Infinity and numbers beyond any float read as 0.
            std::size_t end = i;
            while (end < text.size() && Word(text[end]))
                ++end;
            const std::string word(text.substr(i, end - i));
            const bool literal = word == "true" || word == "false" || word == "null";
            const double value = std::strtod(word.c_str(), nullptr);
            const bool number = !literal && (word[0] == '-' || (word[0] >= '0' && word[0] <= '9'));
            out +=
                literal || (number && std::isfinite(value) && word.find_first_of("nN") == std::string::npos)
                    ? word
                    : "0";
            i = end;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '{' || c == '[') open += c;
        if ((c == '}' || c == ']') && !open.empty()) open.pop_back();
        out += c;
        ++i;
    }
    if (inString) out += '"';
    return out + "\x01" + open; // what is still open, after a marker no mended text holds
}

std::string Close(std::string text, const std::string& open) {
    while (!text.empty() && (text.back() == ',' || text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    if (!text.empty() && text.back() == ':') text += "null";
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        text += *it == '{' ? '}' : ']';
    return text;
}
} // namespace

std::optional<std::string> SaveFormat::Salvage(std::string_view text) {
    const std::string mended = Mend(text);
    const std::size_t mark = mended.rfind('\x01');
    std::string body = mended.substr(0, mark);
    std::string open = mended.substr(mark + 1);
    // Cut off mid-value: step back to the last separator until the rest reads. A few steps only: a
    // text cut deeper than that has lost too much to guess at.
    for (int step = 0; step < 8 && !body.empty(); ++step) {
        const std::string candidate = Close(body, open);
        if (engine::json::Parse(candidate, nullptr, nullptr)) {
            // An object with nothing in it holds no progress to take.
            if (candidate.find_first_not_of("{} \n\t\r") == std::string::npos) return std::nullopt;
            return candidate;
        }
        const std::size_t cut = body.find_last_of(",[{");
        if (cut == std::string::npos) break;
        if (body[cut] != ',') {
            // The list or object opened here goes with its contents... unless it is the record itself.
            if (cut == 0) break;
            open.pop_back();
        }
        body.resize(body[cut] == ',' ? cut : cut);
        // What is open now is recounted from the kept part.
        const std::string again = Mend(body);
        open = again.substr(again.rfind('\x01') + 1);
    }
    return std::nullopt;
}

} // namespace BackendCore
