// Runs one provider request on a stored record with the game's own rules (the on-device provider
// over an in-memory store) and gives the answer and the record as they are afterwards.
#pragma once

#include "engine/io/Json.h"
#include "engine/io/SettingsStore.h"
#include "game/backend/BackendTime.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

struct RuleOutcome {
    bool accepted = false;   // false: the arguments were refused, nothing ran
    std::string error;       // why, when not accepted
    bool success = false;    // the rules' own answer
    engine::Json response;   // the provider's answer as JSON
    std::string record;      // the record afterwards
    bool changed = false;    // the record differs from the one given
};

class RuleRunner {
  public:
    explicit RuleRunner(std::shared_ptr<const BackendCore::IClock> clock);
    RuleOutcome Run(const std::string& record, std::string_view op, const engine::Json& args);
    // The record of a new player (what a first start on a device writes).
    std::string NewPlayerRecord();
    BackendCore::Ticks Now() const { return _clock->Now(); }

  private:
    std::shared_ptr<const BackendCore::IClock> _clock;
    // The rules use process-wide state (the random generator, the inventory's events): one at a time.
    std::mutex _mutex;
    engine::SettingsStore _store;
};

} // namespace server
