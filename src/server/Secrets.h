// Player ids, device tokens and transfer codes: made from the system's secure random source, kept
// only as hashes, compared in constant time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server::secrets {

// Throws when libsodium cannot start (no random source).
void Init();
std::string NewPlayerId();  // 32 hex digits
std::string NewToken();     // 64 hex digits (256 bits)
// Eight characters of an alphabet without look-alikes (no 0/O, 1/I/L): about 40 bits.
std::string NewTransferCode();
// The code as typed (lower case, spaces or dashes) in its stored form, or none when it cannot be one.
std::optional<std::string> NormalizeCode(std::string_view typed);
// BLAKE2b-256 of the secret, as hex.
std::string Hash(std::string_view secret);
// Constant-time comparison of two hashes (their lengths are public).
bool SameHash(std::string_view a, std::string_view b);
// Plain identifiers: 1 to 64 of [A-Za-z0-9_-].
bool IsPlainId(std::string_view id);

} // namespace server::secrets
