// The settings store's calls on the calling thread.
#include "engine/io/StoreBackend.h"

namespace engine {

// Answers still waiting are dropped: whoever made the calls may be gone by now.
DirectStore::~DirectStore() = default;

void DirectStore::Close() {
    Drain();
    _file.Close();
}

StoreResult DirectStore::Finish(StoreResult r, Completion done) {
    if (!done) return r;
    // The write is done already; a run that takes its answers at the end of the frame gets them there
    // all the same, so it plays alike with a writer thread and without one.
    if (_delivery == Delivery::EndOfFrame)
        _settled.push_back({std::move(done), r});
    else
        done(r);
    return r;
}

StoreResult DirectStore::Write(const std::string& key, StoredValue value, Completion done) {
    return Finish(_file.Write(key, value), std::move(done));
}

StoreResult DirectStore::Copy(const std::string& from, const std::string& to, Completion done) {
    return Finish(_file.Copy(from, to), std::move(done));
}

StoreResult DirectStore::DeleteKey(const std::string& key, Completion done) {
    return Finish(_file.DeleteKey(key), std::move(done));
}

StoreResult DirectStore::DeleteAll(Completion done) { return Finish(_file.DeleteAll(), std::move(done)); }

void DirectStore::AfterWrites(Completion done) { Finish(StoreResult::Done(), std::move(done)); }

void DirectStore::Pump() {
    std::vector<Settled> batch;
    batch.swap(_settled);
    for (Settled& s : batch)
        s.done(s.result);
}

StoreResult DirectStore::Drain() {
    // Answers may make further writes, whose answers are delivered too.
    while (!_settled.empty())
        Pump();
    return _file.LastResult();
}

} // namespace engine
