// The settings store's write-behind mode: one writer thread owns the file, the calling thread works
// from a copy of the table.
#include "engine/io/Log.h"
#include "engine/io/StoreBackend.h"
#include "engine/platform/Browser.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
namespace page = platform::page_store;

unsigned PostValue(std::uint64_t epoch, const std::string& key, const StoredValue& v) {
    switch (v.type) {
    case StoredValue::Type::Integer:
        return page::Post(page::Put, epoch, key, page::Integer, 0.0, std::to_string(v.integer));
    case StoredValue::Type::Real:
        return page::Post(page::Put, epoch, key, page::Real, v.real, {});
    case StoredValue::Type::Text:
        return page::Post(page::Put, epoch, key, page::Text, 0.0, v.bytes);
    case StoredValue::Type::Blob:
        return page::Post(page::Put, epoch, key, page::Blob, 0.0, v.bytes);
    default:
        return page::Post(page::Put, epoch, key, page::Null, 0.0, {});
    }
}

bool ToValue(const page::Record& r, StoredValue& out) {
    switch (r.type) {
    case page::Integer: {
        errno = 0;
        char* end = nullptr;
        const long long n = std::strtoll(r.bytes.c_str(), &end, 10);
        if (r.bytes.empty() || errno != 0 || end != r.bytes.c_str() + r.bytes.size()) return false;
        out.type = StoredValue::Type::Integer;
        out.integer = n;
        return true;
    }
    case page::Real:
        out.type = StoredValue::Type::Real;
        out.real = r.real;
        return true;
    case page::Text:
        out.type = StoredValue::Type::Text;
        out.bytes = r.bytes;
        return true;
    case page::Blob:
        out.type = StoredValue::Type::Blob;
        out.bytes = r.bytes;
        return true;
    case page::Null:
        out.type = StoredValue::Type::Null;
        return true;
    default:
        return false;
    }
}
} // namespace

// In the browser the page's record store writes: ops are posted as they are queued and answered in
// order as the browser finishes them. Nothing here ever waits.
struct WriteBehindStore::Writer {
    // The answer to the op at the front of the queue; false while the browser is still on it.
    static bool Answer(const Op& op, WriteBehindStore::Answer& a) {
        using Kind = Op::Kind;
        switch (op.kind) {
        case Kind::Open: {
            for (const page::Record& r : page::TakeLoaded()) {
                StoredValue v;
                if (ToValue(r, v))
                    a.table[r.key] = std::move(v);
                else
                    Log::Warning("Settings store: the record " + r.key + " cannot be read; it is left out");
            }
            a.loaded = true;
            return true;
        }
        case Kind::Reload:
            // The table was read once, before the game started; there is nothing to read again.
            a.result = {StoreStatus::Closed, "no database"};
            return true;
        case Kind::Refuse:
            a.result = op.refusal;
            return true;
        case Kind::Close:
        case Kind::LockWait:
            return true;
        default:
            break;
        }
        std::string reason;
        const int status = page::Take(op.ticket, reason);
        if (status < 0) return false;
        if (status != 0) {
            a.result.status = status <= static_cast<int>(StoreStatus::Closed)
                                  ? static_cast<StoreStatus>(status)
                                  : StoreStatus::IoError;
            a.result.reason = "write: " + std::string(ToString(a.result.status)) + " (" + reason + ")";
        }
        return true;
    }
};
#else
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
#endif

WriteBehindStore::WriteBehindStore(Delivery delivery) : _writer(std::make_unique<Writer>()) {
    _delivery = delivery;
#ifndef __EMSCRIPTEN__
    _writer->thread = std::thread([w = _writer.get()] { w->Run(); });
#endif
}

WriteBehindStore::~WriteBehindStore() {
    Close();
#ifdef __EMSCRIPTEN__
    // The page keeps writing what is in flight; nothing is left to answer here.
#else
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
#ifdef __EMSCRIPTEN__
    using Kind = Op::Kind;
    switch (op.kind) {
    case Kind::Write:
        op.ticket = PostValue(op.epoch, op.key, op.value);
        break;
    case Kind::Copy:
        // The copy is queued after every write before it: the value it copies is the one in memory.
        if (auto from = _memory.find(op.key); from != _memory.end())
            op.ticket = PostValue(op.epoch, op.other, from->second);
        else
            op.ticket = page::Post(page::Nothing, op.epoch, {}, page::Missing, 0.0, {});
        break;
    case Kind::Delete:
        op.ticket = page::Post(page::Delete, op.epoch, op.key, page::Missing, 0.0, {});
        break;
    case Kind::DeleteAll:
        op.ticket = page::Post(page::Clear, op.epoch, {}, page::Missing, 0.0, {});
        break;
    case Kind::Barrier:
        op.ticket = page::Post(page::Barrier, op.epoch, {}, page::Missing, 0.0, {});
        break;
    default:
        break;
    }
#else
    {
        std::lock_guard lock(_writer->mutex);
        _writer->ops.push_back(op);
    }
    _writer->wake.notify_one();
#endif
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

#ifdef __EMSCRIPTEN__
std::size_t WriteBehindStore::DeliverReady(std::size_t limit) {
    std::size_t delivered = 0;
    const bool outer = !_pumping;
    _pumping = true;
    while (delivered < limit && !_queued.empty()) {
        Answer answer;
        if (!Writer::Answer(_queued.front().op, answer)) break;
        Queued queued = std::move(_queued.front());
        _queued.pop_front();
        ++delivered;
        Apply(queued, answer);
    }
    if (outer) _pumping = false;
    return delivered;
}

void WriteBehindStore::Deliver(bool wait) {
    // What completions queue now is answered by a later call, as with a writer thread.
    const std::size_t n = _queued.size();
    const std::size_t delivered = DeliverReady(n);
    if (wait) _owed = n - delivered;
}

bool WriteBehindStore::CatchUp() {
    if (_owed == 0 || !_writer) return true;
    _owed -= DeliverReady(_owed);
    return _owed == 0;
}
#else
bool WriteBehindStore::CatchUp() { return true; }

std::size_t WriteBehindStore::DeliverReady(std::size_t) { return 0; }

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
#endif

void WriteBehindStore::Pump() {
    if (_pumping || _queued.empty()) return; // nothing asked, nothing to answer
    Deliver(_delivery == Delivery::EndOfFrame);
}

StoreResult WriteBehindStore::Drain() {
#ifdef __EMSCRIPTEN__
    // Nothing can wait for the browser: what it has answered is delivered, the rest comes with Pump().
    if (!_pumping) {
        const std::size_t delivered = DeliverReady(_queued.size());
        _owed -= delivered < _owed ? delivered : _owed;
    }
    return _last;
#else
    if (_pumping) {
        // From inside a completion: the writer finishes, its answers come with the pump in progress.
        std::unique_lock lock(_writer->mutex);
        _writer->settled.wait(lock, [this] { return _writer->Idle(); });
        return _last;
    }
    while (!_queued.empty())
        Deliver(true);
    return _last;
#endif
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
