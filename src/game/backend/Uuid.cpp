// UUIDs come from a generator of their own, seeded by the operating system: a seeded game run (--seed)
// must never hand out an identifier that an earlier run with the same seed already stored.
#include "game/backend/Uuid.h"

#include <array>
#include <random>

namespace BackendCore {

namespace {
std::mt19937_64& Generator() {
    // The lambda runs once, on the first call; later calls continue the same sequence.
    static std::mt19937_64 gen = [] {
        std::random_device device;
        std::array<std::uint32_t, 8> words{};
        for (auto& w : words)
            w = device();
        // Eight 32-bit words go into the seed, where a single one would allow only 2^32 different
        // sequences.
        std::seed_seq seq(words.begin(), words.end());
        return std::mt19937_64(seq);
    }();
    return gen;
}
} // namespace

namespace {
thread_local std::string proposed;
}

bool Uuid::IsV4(const std::string& uid) {
    // The length is tested first because positions 14 and 19 are read directly.
    if (uid.size() != 36 || uid[14] != '4') return false;
    for (std::size_t i = 0; i < uid.size(); ++i) {
        const char c = uid[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return uid[19] == '8' || uid[19] == '9' || uid[19] == 'a' || uid[19] == 'b';
}

// An identifier that fails the test also clears an earlier proposal, since empty means nothing is
// proposed.
void Uuid::ProposeNext(const std::string& uid) { proposed = IsV4(uid) ? uid : std::string(); }

std::string Uuid::NewV4() {
    if (!proposed.empty()) {
        std::string out;
        // The swap empties the slot, so a proposal is handed out once and the next call is random
        // again.
        out.swap(proposed);
        return out;
    }
    std::uint64_t hi = Generator()();
    std::uint64_t lo = Generator()();
    // Bits 12 to 15 are digit 12 of the output, which two dashes push to text position 14.
    hi = (hi & ~0xF000ull) | 0x4000ull;                 // version 4
    // The top two bits become 10, so digit 16 is 8, 9, a or b, at text position 19.
    lo = (lo & ~(0xC000ull << 48)) | (0x8000ull << 48); // RFC 4122 variant
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 32; ++i) {
        // Counted in digits, not text positions: dashes before digits 8, 12, 16 and 20 land at 8,
        // 13, 18 and 23.
        if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
        const std::uint64_t word = i < 16 ? hi : lo;
        const int shift = 60 - 4 * (i % 16);
        out.push_back(hex[(word >> shift) & 0xF]);
    }
    return out;
}

bool Uuid::IsValid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace BackendCore
