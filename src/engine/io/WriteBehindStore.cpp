// The settings store's write-behind mode: one writer thread owns the file, the calling thread works
// from a copy of the table.
#include "engine/io/Log.h"
#include "engine/io/StoreBackend.h"

#include <condition_variable>
#include <mutex>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace engine {

// The thread that owns the file once a store has a writer: it takes ops in order and answers each.
struct WriteBehindStore::Writer {
    std::mutex mutex;
    std::condition_variable wake;    // an op is queued, or the writer is to stop
    std::condition_variable settled; // an answer is ready
    std::deque<Op> ops;              // guarded by mutex
    std::deque<Answer> answers;      // guarded by mutex
    bool busy = false;               // guarded by mutex: an op is being run
    bool stop = false;               // guarded by mutex
    // The writer thread's own from its start:
    StoreFile file;
    std::uint64_t failedEpoch = 0;
    StoreResult failure;
#ifndef __EMSCRIPTEN__
    std::thread thread;
#endif

    void Run() {
        for (;;) {
            Op op;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stop || !ops.empty(); });
                if (ops.empty()) return;
                op = std::move(ops.front());
                ops.pop_front();
                busy = true;
            }
            Answer answer = Do(op);
            {
                std::lock_guard lock(mutex);
                answers.push_back(std::move(answer));
                busy = false;
            }
            settled.notify_all();
        }
    }

    // True once everything sent has been answered; with the lock held.
    bool Idle() const { return ops.empty() && !busy; }

    Answer Do(const Op& op) {
        using Kind = Op::Kind;
        Answer a;
        switch (op.kind) {
        case Kind::Open:
            a.result = file.Open(op.key);
            if (file.IsOpen()) Load(a);
            a.movedAside = file.MovedAside();
            return a;
        case Kind::Reload:
            Load(a);
            return a;
        case Kind::Close:
            file.Close();
            return a;
        case Kind::LockWait:
            file.SetLockWait(op.lockWaitMs, op.attempts);
            return a;
        case Kind::Refuse:
            a.result = op.refusal;
            return a;
        default:
            break;
        }
        // Nothing lands on top of a change that did not: the writes after a failure share it.
        if (op.epoch <= failedEpoch) {
            a.result = failure;
            return a;
        }
        switch (op.kind) {
        case Kind::Write:
            a.result = file.Write(op.key, op.value);
            break;
        case Kind::Copy:
            a.result = file.Copy(op.key, op.other);
            break;
        case Kind::Delete:
            a.result = file.DeleteKey(op.key);
            break;
        case Kind::DeleteAll:
            a.result = file.DeleteAll();
            break;
        default:
            break;
        }
        if (!a.result) {
            failedEpoch = op.epoch;
            failure = a.result;
        }
        return a;
    }

    // The whole table, when the file can be read; the answer keeps the file's state (read-only...).
    void Load(Answer& a) {
        StoreResult r = file.ReadAll(a.table);
        a.loaded = r.ok();
        a.readOnly = file.ReadOnly();
        a.result = a.loaded ? file.LastResult() : r;
        if (a.loaded && !a.readOnly) a.result = StoreResult::Done();
    }
};

WriteBehindStore::WriteBehindStore(Delivery delivery) : _writer(std::make_unique<Writer>()) {
    _delivery = delivery;
#ifndef __EMSCRIPTEN__
    _writer->thread = std::thread([w = _writer.get()] { w->Run(); });
#endif
}

WriteBehindStore::~WriteBehindStore() {
    Close();
#ifndef __EMSCRIPTEN__
    {
        std::lock_guard lock(_writer->mutex);
        _writer->stop = true;
    }
    _writer->wake.notify_all();
    _writer->thread.join();
#endif
}

void WriteBehindStore::SetLockWait(int milliseconds, int attempts) {
    Op op;
    op.kind = Op::Kind::LockWait;
    op.lockWaitMs = milliseconds;
    op.attempts = attempts;
    Send(std::move(op), {});
}

StoreResult WriteBehindStore::Open(const std::string& path) {
    Close();
    Op op;
    op.kind = Op::Kind::Open;
    op.key = path;
    _path = path == ":memory:" ? "" : path;
    Send(std::move(op), {});
    return Drain();
}

void WriteBehindStore::Close() {
    Drain();
    Op op;
    op.kind = Op::Kind::Close;
    Send(std::move(op), {});
    Drain();
    _path.clear();
    _movedAside.clear();
    _memory.clear();
    _durable.clear();
    _loaded = false;
    _reloading = false;
    _last = StoreResult::Done();
}

void WriteBehindStore::Send(Op op, Completion done) {
    {
        std::lock_guard lock(_writer->mutex);
        _writer->ops.push_back(op);
    }
    _writer->wake.notify_one();
    _queued.push_back({std::move(op), std::move(done)});
}

void WriteBehindStore::Reload() {
    if (_reloading || _path.empty()) return;
    _reloading = true;
    Op op;
    op.kind = Op::Kind::Reload;
    Send(std::move(op), {});
}

void WriteBehindStore::ApplyTo(std::map<std::string, StoredValue>& table, const Op& op) {
    using Kind = Op::Kind;
    switch (op.kind) {
    case Kind::Write:
        table[op.key] = op.value;
        break;
    case Kind::Copy:
        // A missing source copies nothing, as in the database.
        if (auto from = table.find(op.key); from != table.end()) {
            StoredValue value = from->second;
            table[op.other] = std::move(value);
        }
        break;
    case Kind::Delete:
        table.erase(op.key);
        break;
    case Kind::DeleteAll:
        table.clear();
        break;
    default:
        break;
    }
}

StoreResult WriteBehindStore::Queue(Op op, Completion done) {
    StoreResult answer = StoreResult::Done();
    if (!_loaded) {
        // Nothing to write on: refused at once (answered in order), and the file is tried again.
        answer = _last.ok() ? StoreResult{StoreStatus::Closed, "no database"} : _last;
        _last = answer;
        op.kind = Op::Kind::Refuse;
        op.refusal = answer;
        Reload();
    } else {
        ApplyTo(_memory, op);
    }
    op.epoch = _epoch;
    Send(std::move(op), std::move(done));
    return answer;
}

void WriteBehindStore::Apply(Queued& queued, Answer& answer) {
    using Kind = Op::Kind;
    const Op& op = queued.op;
    switch (op.kind) {
    case Kind::Open:
    case Kind::Reload:
        _reloading = false;
        if (answer.loaded) {
            _durable = std::move(answer.table);
            _memory = _durable;
            _loaded = true;
        } else if (op.kind == Kind::Open) {
            _durable.clear();
            _memory.clear();
            _loaded = false;
        }
        if (op.kind == Kind::Open) _movedAside = answer.movedAside;
        _last = answer.result;
        break;
    case Kind::Write:
    case Kind::Copy:
    case Kind::Delete:
    case Kind::DeleteAll:
    case Kind::Refuse:
        if (answer.result) {
            ApplyTo(_durable, op);
        } else if (op.epoch == _epoch) {
            // The first failure of its epoch: the copy goes back to the disk's, and the writes made
            // from now on are tried again.
            ++_epoch;
            if (_loaded) _memory = _durable;
        }
        _last = answer.result;
        break;
    default:
        break;
    }
    if (queued.done) queued.done(answer.result);
}

void WriteBehindStore::Deliver(bool wait) {
    std::deque<Answer> answers;
    {
        std::unique_lock lock(_writer->mutex);
        if (wait) _writer->settled.wait(lock, [this] { return _writer->Idle(); });
        answers.swap(_writer->answers);
    }
    _pumping = true;
    for (Answer& answer : answers) {
        Queued queued = std::move(_queued.front());
        _queued.pop_front();
        Apply(queued, answer);
    }
    _pumping = false;
}

void WriteBehindStore::Pump() {
    if (_pumping) return;
    Deliver(_delivery == Delivery::EndOfFrame);
}

StoreResult WriteBehindStore::Drain() {
    if (_pumping) {
        // From inside a completion: the writer finishes, its answers come with the pump in progress.
        std::unique_lock lock(_writer->mutex);
        _writer->settled.wait(lock, [this] { return _writer->Idle(); });
        return _last;
    }
    while (!_queued.empty())
        Deliver(true);
    return _last;
}

void WriteBehindStore::AfterWrites(Completion done) {
    Op op;
    op.kind = Op::Kind::Barrier;
    op.epoch = _epoch;
    Send(std::move(op), std::move(done));
}

bool WriteBehindStore::Readable() {
    if (!_loaded) Reload();
    return _loaded;
}

const StoredValue* WriteBehindStore::Find(const std::string& key) const {
    auto it = _memory.find(key);
    return it == _memory.end() ? nullptr : &it->second;
}

StoreResult WriteBehindStore::Read(const std::string& key, StoredValue& out) {
    out = StoredValue{};
    if (!_loaded) {
        if (_path.empty()) _last = {StoreStatus::Closed, "no database"};
        Reload();
        return _last.ok() ? StoreResult{StoreStatus::Closed, "no database"} : _last;
    }
    if (const StoredValue* value = Find(key)) out = *value;
    return StoreResult::Done();
}

bool WriteBehindStore::SameValue(const std::string& a, const std::string& b) {
    const StoredValue* x = Find(a);
    const StoredValue* y = Find(b);
    return _loaded && x && y && x->Same(*y);
}

StoreResult WriteBehindStore::Write(const std::string& key, StoredValue value, Completion done) {
    Op op;
    op.kind = Op::Kind::Write;
    op.key = key;
    op.value = std::move(value);
    return Queue(std::move(op), std::move(done));
}

StoreResult WriteBehindStore::Copy(const std::string& from, const std::string& to, Completion done) {
    Op op;
    op.kind = Op::Kind::Copy;
    op.key = from;
    op.other = to;
    return Queue(std::move(op), std::move(done));
}

StoreResult WriteBehindStore::DeleteKey(const std::string& key, Completion done) {
    Op op;
    op.kind = Op::Kind::Delete;
    op.key = key;
    return Queue(std::move(op), std::move(done));
}

StoreResult WriteBehindStore::DeleteAll(Completion done) {
    Op op;
    op.kind = Op::Kind::DeleteAll;
    return Queue(std::move(op), std::move(done));
}

} // namespace engine
