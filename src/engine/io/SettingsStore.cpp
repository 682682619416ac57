/*
 * Gives the program one settings store whose calls are carried out by a replaceable backend. Most
 * methods only forward to _impl, which starts as a DirectStore and becomes a WriteBehindStore in
 * StartWriter(). The typed setters wrap their argument in a StoredValue and go through Write();
 * the typed getters go through Read() and accept only the exact type they ask for. Callers keep
 * the same SettingsStore across the switch, but not references obtained from the old backend.
 */
#include "engine/io/SettingsStore.h"

#include "engine/io/StoreBackend.h"

#include <climits>

namespace engine {

const char* ToString(StoreStatus status) {
    switch (status) {
    case StoreStatus::Ok:
        return "ok";
    case StoreStatus::Busy:
        return "locked by another process";
    case StoreStatus::Full:
        return "disk full";
    case StoreStatus::ReadOnly:
        return "read-only";
    case StoreStatus::IoError:
        return "disk I/O error";
    case StoreStatus::Corrupt:
        return "damaged";
    case StoreStatus::Closed:
        return "not open";
    }
    return "unknown";
}

// The uppercase names are SQLite's storage classes; "missing" stands apart because it means there
// is no row at all, unlike a stored NULL.
const char* StoredValue::TypeName(Type type) {
    switch (type) {
    case Type::Missing:
        return "missing";
    case Type::Integer:
        return "INTEGER";
    case Type::Real:
        return "REAL";
    case Type::Text:
        return "TEXT";
    case Type::Blob:
        return "BLOB";
    case Type::Null:
        return "NULL";
    }
    return "unknown";
}

// Compares only the field that belongs to the type, so leftovers in the others do not matter.
// Integer 1 and real 1.0 differ, and so do a text and a blob with equal bytes.
bool StoredValue::Same(const StoredValue& other) const {
    if (type != other.type) return false;
    switch (type) {
    case Type::Integer:
        return integer == other.integer;
    case Type::Real:
        return real == other.real;
    case Type::Text:
    case Type::Blob:
        return bytes == other.bytes;
    case Type::Null:
    case Type::Missing:
        return true;
    }
    return false;
}

SettingsStore::SettingsStore() : _impl(std::make_unique<DirectStore>()) {}

// Defined here because destroying the unique_ptr needs the complete StoreBackend, which the header
// only declares.
SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::Main() {
    static SettingsStore store;
    return store;
}

void SettingsStore::StartWriter(Delivery delivery) {
    // Set before the early return, so calling this again on a store that has a writer just changes
    // its delivery.
    _impl->SetDelivery(delivery);
    if (_impl->Threaded()) return;
    // A copy, because Path() returns a reference into the backend that is destroyed two steps
    // later.
    const std::string path = _impl->Path();
    // The old backend lets go of the file before the new one opens it, so the two never compete
    // for it.
    _impl->Close();
    _impl = std::make_unique<WriteBehindStore>(delivery);
    // An empty path means no file was in use, and the new backend is then left unopened.
    if (!path.empty()) _impl->Open(path);
}

bool SettingsStore::HasWriter() const { return _impl->Threaded(); }
void SettingsStore::SetDelivery(Delivery delivery) { _impl->SetDelivery(delivery); }
StoreResult SettingsStore::Open(const std::string& path) { return _impl->Open(path); }
void SettingsStore::Close() { _impl->Close(); }
const std::string& SettingsStore::Path() const { return _impl->Path(); }
const std::string& SettingsStore::MovedAside() const { return _impl->MovedAside(); }
const StoreResult& SettingsStore::LastResult() const { return _impl->LastResult(); }
bool SettingsStore::Readable() { return _impl->Readable(); }
StoreResult SettingsStore::Read(const std::string& key, StoredValue& out) { return _impl->Read(key, out); }
bool SettingsStore::SameValue(const std::string& a, const std::string& b) { return _impl->SameValue(a, b); }
void SettingsStore::AfterWrites(Completion done) { _impl->AfterWrites(std::move(done)); }
void SettingsStore::Pump() { _impl->Pump(); }
StoreResult SettingsStore::Drain() { return _impl->Drain(); }
std::size_t SettingsStore::Pending() const { return _impl->Pending(); }
bool SettingsStore::CatchUp() { return _impl->CatchUp(); }
void SettingsStore::SetLockWait(int milliseconds, int attempts) {
    _impl->SetLockWait(milliseconds, attempts);
}

// The value and the completion are moved on to the backend; the typed setters and SetValue() all
// pass through here.
StoreResult SettingsStore::Write(const std::string& key, StoredValue value, Completion done) {
    return _impl->Write(key, std::move(value), std::move(done));
}

StoreResult SettingsStore::Copy(const std::string& from, const std::string& to, Completion done) {
    return _impl->Copy(from, to, std::move(done));
}

StoreResult SettingsStore::DeleteKey(const std::string& key, Completion done) {
    return _impl->DeleteKey(key, std::move(done));
}

StoreResult SettingsStore::DeleteAll(Completion done) { return _impl->DeleteAll(std::move(done)); }

int SettingsStore::GetInt(const std::string& key, int fallback) {
    StoredValue v;
    if (!Read(key, v) || v.type != StoredValue::Type::Integer) return fallback;
    // A stored integer has 64 bits. One that does not fit an int, such as 3000000000, gives the
    // fallback instead of being cut or clamped.
    return v.integer >= INT32_MIN && v.integer <= INT32_MAX ? static_cast<int>(v.integer) : fallback;
}

// Integers are not converted: after SetInt(key, 1) this returns the fallback.
float SettingsStore::GetFloat(const std::string& key, float fallback) {
    StoredValue v;
    if (!Read(key, v) || v.type != StoredValue::Type::Real) return fallback;
    return static_cast<float>(v.real);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) {
    StoredValue v;
    // A blob also keeps its contents in bytes, so the type check is what stops it from being
    // returned as text.
    if (!Read(key, v) || v.type != StoredValue::Type::Text) return fallback;
    return v.bytes;
}

// A stored NULL counts as present. A store that cannot be read answers false, the same as a
// missing key, so use Read() to tell the two apart.
bool SettingsStore::HasKey(const std::string& key) {
    StoredValue v;
    return Read(key, v) && v.type != StoredValue::Type::Missing;
}

StoreResult SettingsStore::SetInt(const std::string& key, int value, Completion done) {
    StoredValue v;
    v.type = StoredValue::Type::Integer;
    v.integer = value;
    return Write(key, std::move(v), std::move(done));
}

StoreResult SettingsStore::SetFloat(const std::string& key, float value, Completion done) {
    StoredValue v;
    v.type = StoredValue::Type::Real;
    // Every float fits a double exactly, so the narrowing in GetFloat() gives back the same
    // number.
    v.real = static_cast<double>(value);
    return Write(key, std::move(v), std::move(done));
}

StoreResult SettingsStore::SetString(const std::string& key, const std::string& value, Completion done) {
    StoredValue v;
    v.type = StoredValue::Type::Text;
    v.bytes = value;
    return Write(key, std::move(v), std::move(done));
}

} // namespace engine
