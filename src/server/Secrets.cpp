/*
 * Wraps libsodium for making, hashing and comparing secrets as text. Init has to run before the
 * rest. Ids and tokens are random bytes in hex, while codes are drawn from the game's own
 * alphabet.
 */
#include "server/Secrets.h"

#include "game/backend/TransferCode.h"

#include <sodium.h>

#include <cctype>
#include <stdexcept>

namespace server::secrets {

namespace {
using BackendCore::transfer_code::kAlphabet;
using BackendCore::transfer_code::kLength;

std::string Hex(const unsigned char* bytes, std::size_t n) {
    // One extra byte for the terminating NUL that libsodium writes, dropped again below.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}
std::string RandomHex(std::size_t bytes) {
    // Holds at most 64 bytes; the callers ask for 16 and 32.
    unsigned char buf[64];
    randombytes_buf(buf, bytes);
    return Hex(buf, bytes);
}
} // namespace

void Init() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string NewPlayerId() { return RandomHex(16); }
std::string NewToken() { return RandomHex(32); }

std::string NewTransferCode() {
    std::string code;
    for (std::size_t i = 0; i < kLength; ++i)
        code.push_back(kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))]);
    return code;
}

std::optional<std::string> NormalizeCode(std::string_view typed) { return BackendCore::transfer_code::Normalize(typed); }

std::string Hash(std::string_view secret) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), nullptr, 0);
    return Hex(out, sizeof out);
}

bool SameHash(std::string_view a, std::string_view b) {
    // The comparison below reads the same length from both, so unequal lengths must end here.
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool IsPlainId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (unsigned char c : id)
        if (!(std::isalnum(c) || c == '-' || c == '_')) return false;
    return true;
}

} // namespace server::secrets
