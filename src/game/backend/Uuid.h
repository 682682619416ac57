// Random version-4 UUIDs in their 36-character lowercase text form.
#pragma once

#include <string>
#include <string_view>

namespace BackendCore {

class Uuid {
  public:
    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" with y one of 8, 9, a, b.
    static std::string NewV4();
    // The next NewV4() on this thread gives this identifier instead of a random one (a game server
    // takes the device's identifier for a box both grant for the same battle). Ignored unless it is
    // a lowercase version-4 identifier.
    static void ProposeNext(const std::string& uid);
    static bool IsV4(const std::string& uid);
    // True for text of that form (any version digit), lowercase only.
    static bool IsValid(std::string_view text);
};

} // namespace BackendCore
