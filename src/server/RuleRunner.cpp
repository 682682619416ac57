#include "server/RuleRunner.h"

#include "game/backend/BackendProviderLocalSave.h"
#include "game/backend/BackendWire.h"

namespace server {

namespace {
constexpr const char* kKey = "PLAYER_SAVE";
}

RuleRunner::RuleRunner(std::shared_ptr<const BackendCore::IClock> clock) : _clock(std::move(clock)) {}

RuleOutcome RuleRunner::Run(const std::string& record, std::string_view op, const engine::Json& args) {
    std::lock_guard lock(_mutex);
    RuleOutcome out;
    _store.DeleteAll();
    if (!record.empty()) _store.SetString(kKey, record);
    BackendCore::BackendProviderLocalSave provider(kKey, &_store, _clock);
    bool answered = false;
    out.accepted = BackendCore::wire::Call(
        provider, op, args,
        [&](const engine::Json& response, bool success) {
            answered = true;
            out.response = response;
            out.success = success;
        },
        &out.error);
    if (!out.accepted) return out;
    if (!answered) {
        // Every request answers inside the call over a store without a writer; one that does not is
        // a fault of the rules, never taken as a success.
        out.accepted = false;
        out.error = "the request was not answered";
        return out;
    }
    out.record = _store.GetString(kKey);
    out.changed = out.record != record;
    return out;
}

std::string RuleRunner::NewPlayerRecord() {
    RuleOutcome r = Run("", "InitializeRequest", engine::Json::object());
    return r.record;
}

} // namespace server
