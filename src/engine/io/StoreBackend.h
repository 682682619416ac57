// The two ways a settings store runs its calls, behind one interface: on the calling thread
// (DirectStore: tests, tools and the browser), or through a writer thread of its own
// (WriteBehindStore: the game, whose frames never wait on the disk).
#pragma once

#include "engine/io/SettingsStore.h"
#include "engine/io/StoreFile.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class StoreBackend {
  public:
    using Completion = SettingsStore::Completion;
    using Delivery = SettingsStore::Delivery;

    virtual ~StoreBackend() = default;
    virtual bool Threaded() const = 0;
    virtual StoreResult Open(const std::string& path) = 0;
    virtual void Close() = 0;
    virtual const std::string& Path() const = 0;
    virtual const std::string& MovedAside() const = 0;
    virtual const StoreResult& LastResult() const = 0;
    virtual bool Readable() = 0;
    virtual StoreResult Read(const std::string& key, StoredValue& out) = 0;
    virtual bool SameValue(const std::string& a, const std::string& b) = 0;
    virtual StoreResult Write(const std::string& key, StoredValue value, Completion done) = 0;
    virtual StoreResult Copy(const std::string& from, const std::string& to, Completion done) = 0;
    virtual StoreResult DeleteKey(const std::string& key, Completion done) = 0;
    virtual StoreResult DeleteAll(Completion done) = 0;
    virtual void AfterWrites(Completion done) = 0;
    virtual void Pump() = 0;
    virtual StoreResult Drain() = 0;
    virtual std::size_t Pending() const = 0;
    // Delivers answers owed to an earlier end-of-frame pump; true once none is owed.
    virtual bool CatchUp() { return true; }
    virtual void SetLockWait(int milliseconds, int attempts) = 0;
    void SetDelivery(Delivery delivery) { _delivery = delivery; }

  protected:
    Delivery _delivery = Delivery::AsReady;
};

// Every call is done before it returns; answers wait for the next Pump() when they are to come at
// the end of the frame.
class DirectStore final : public StoreBackend {
  public:
    ~DirectStore() override;
    bool Threaded() const override { return false; }
    StoreResult Open(const std::string& path) override { return _file.Open(path); }
    void Close() override;
    const std::string& Path() const override { return _file.Path(); }
    const std::string& MovedAside() const override { return _file.MovedAside(); }
    const StoreResult& LastResult() const override { return _file.LastResult(); }
    bool Readable() override { return _file.Readable(); }
    StoreResult Read(const std::string& key, StoredValue& out) override { return _file.Read(key, out); }
    bool SameValue(const std::string& a, const std::string& b) override { return _file.SameValue(a, b); }
    StoreResult Write(const std::string& key, StoredValue value, Completion done) override;
    StoreResult Copy(const std::string& from, const std::string& to, Completion done) override;
    StoreResult DeleteKey(const std::string& key, Completion done) override;
    StoreResult DeleteAll(Completion done) override;
    void AfterWrites(Completion done) override;
    void Pump() override;
    StoreResult Drain() override;
    std::size_t Pending() const override { return _settled.size(); }
    void SetLockWait(int milliseconds, int attempts) override { _file.SetLockWait(milliseconds, attempts); }

  private:
    // Answers `done` now, or at the next Pump() when answers come at the end of the frame.
    StoreResult Finish(StoreResult r, Completion done);
    struct Settled {
        Completion done;
        StoreResult result;
    };
    StoreFile _file;
    std::vector<Settled> _settled; // answers waiting for the end of the frame
};

// The table is kept in memory (read once at Open) and every read comes from there: a write changes
// the copy at once and goes, in order, to one writer thread that makes it durable (in the browser,
// to the page's record store, which answers when the browser has stored it). Its completion
// comes back through Pump(). A write that fails fails every write queued after it (they could stand
// on it) and puts the copy back to what is on disk.
class WriteBehindStore final : public StoreBackend {
  public:
    explicit WriteBehindStore(Delivery delivery);
    ~WriteBehindStore() override;
    bool Threaded() const override { return true; }
    StoreResult Open(const std::string& path) override;
    void Close() override;
    const std::string& Path() const override { return _path; }
    const std::string& MovedAside() const override { return _movedAside; }
    const StoreResult& LastResult() const override { return _last; }
    bool Readable() override;
    StoreResult Read(const std::string& key, StoredValue& out) override;
    bool SameValue(const std::string& a, const std::string& b) override;
    StoreResult Write(const std::string& key, StoredValue value, Completion done) override;
    StoreResult Copy(const std::string& from, const std::string& to, Completion done) override;
    StoreResult DeleteKey(const std::string& key, Completion done) override;
    StoreResult DeleteAll(Completion done) override;
    void AfterWrites(Completion done) override;
    void Pump() override;
    StoreResult Drain() override;
    std::size_t Pending() const override { return _queued.size(); }
    bool CatchUp() override;
    void SetLockWait(int milliseconds, int attempts) override;

  private:
    struct Writer;
    // One call for the writer, in the order they were made.
    struct Op {
        enum class Kind { Open, Reload, Close, Write, Copy, Delete, DeleteAll, Barrier, LockWait, Refuse };
        Kind kind = Kind::Barrier;
        std::string key;   // the key, the source of a copy, or the path to open
        std::string other; // the target of a copy
        StoredValue value;
        int lockWaitMs = 0;
        int attempts = 0;
        StoreResult refusal;     // what a refused write answers
        std::uint64_t epoch = 0; // fails with a failure of the same epoch before it
        unsigned ticket = 0;     // in the browser: the page's ticket for the change
    };
    // The writer's answer to one op, in the same order.
    struct Answer {
        StoreResult result;
        bool loaded = false; // an open or reload read the table
        bool readOnly = false;
        std::map<std::string, StoredValue> table;
        std::string movedAside;
    };
    struct Queued {
        Op op;
        Completion done;
    };

    static void ApplyTo(std::map<std::string, StoredValue>& table, const Op& op);
    StoreResult Queue(Op op, Completion done);
    void Send(Op op, Completion done);
    void Apply(Queued& queued, Answer& answer);
    // Delivers what the writer has answered; with wait, first waits until it has answered everything.
    void Deliver(bool wait);
    // Delivers, in order, at most `limit` answers that are ready; how many it delivered (browser).
    std::size_t DeliverReady(std::size_t limit);
    // Reads from the file again when it could not be read (in the background, once at a time).
    void Reload();
    const StoredValue* Find(const std::string& key) const;

    std::unique_ptr<Writer> _writer;
    // On the calling thread only:
    std::deque<Queued> _queued;                  // sent to the writer, completion not yet delivered
    std::map<std::string, StoredValue> _memory;  // what reads see: the durable table and queued writes
    std::map<std::string, StoredValue> _durable; // what the writer has made durable
    bool _loaded = true;                         // the table could be read (a new store is empty)
    bool _reloading = false;
    bool _pumping = false;
    std::uint64_t _epoch = 1; // writes queued since the last failure was delivered
    std::size_t _owed = 0;    // answers an end-of-frame delivery could not give yet (browser)
    std::string _path;
    std::string _movedAside;
    StoreResult _last;
};

} // namespace engine
