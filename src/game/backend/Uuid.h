// Random version-4 UUIDs in their 36-character lowercase text form.
#pragma once

#include <string>
#include <string_view>

namespace BackendCore {

class Uuid {
  public:
    // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" with y one of 8, 9, a, b.
    static std::string NewV4();
    // True for text of that form (any version digit), lowercase only.
    static bool IsValid(std::string_view text);
};

} // namespace BackendCore
