// The settings store's records in IndexedDB: one record per key, so a write stores only the value
// that changed. Writes are applied in the order the game made them, as transactions one at a time;
// every one that fails is answered as failed, with a reason, and so is every write of the same run
// of writes after it (they could stand on it). The table is read once before the game starts.
//
// Modes: 'durable' (IndexedDB), 'memory' (no storage in this browser: writes last for the visit) and
// 'lost' (another tab took the game over: nothing more is written from this one).
var BowkeepStore = (function () {
  var DB_NAME = 'bowkeep', STORE = 'prefs';
  var STATUS = { ok: 0, busy: 1, full: 2, readOnly: 3, io: 4, corrupt: 5, closed: 6 };
  var s = {
    mode: 'memory', why: '', db: null, loaded: [], queue: [], inflight: 0, results: new Map(),
    nextTicket: 1, failedEpoch: 0, failure: null, written: 0, transactions: 0, oldSave: null,
  };
  // Earlier versions kept settings.db as a file in Emscripten's IDBFS under /data; its progress is
  // carried over once (the game imports it and records that it did). That database is only read.
  var OLD_DB = '/data', OLD_STORE = 'FILE_DATA', OLD_FILE = '/data/settings.db';
  var IMPORTED_KEY = 'KEY_OLD_SAVE_IMPORTED', PLAYER_KEY = 'PLAYER_SAVE';

  function readOldSave(done) {
    var settled = false;
    function finish(found) { if (!settled) { settled = true; clearTimeout(timer); s.oldSave = found; done(); } }
    var timer = setTimeout(function () { finish({ why: 'the earlier save did not answer' }); }, 5000);
    var req;
    try {
      req = indexedDB.open(OLD_DB);
    } catch (e) {
      finish(null);
      return;
    }
    // No such database: opening must not create one.
    req.onupgradeneeded = function () { try { req.transaction.abort(); } catch (e) { /* gone already */ } };
    req.onerror = function (ev) { if (ev && ev.preventDefault) ev.preventDefault(); finish(null); };
    req.onblocked = function () { /* waits, or the timer gives up */ };
    req.onsuccess = function () {
      var db = req.result, out = {};
      function close(found) { try { db.close(); } catch (e) { /* closed */ } finish(found); }
      if (!db.objectStoreNames.contains(OLD_STORE)) { close(null); return; }
      try {
        var tx = db.transaction(OLD_STORE, 'readonly');
        var os = tx.objectStore(OLD_STORE);
        var main = os.get(OLD_FILE), wal = os.get(OLD_FILE + '-wal');
        tx.oncomplete = function () {
          var bytes = function (v) { return v && v.contents instanceof Uint8Array ? v.contents : null; };
          if (main.result === undefined) { close(null); return; }
          out.db = bytes(main.result);
          out.wal = bytes(wal.result);
          if (!out.db) out.why = 'the earlier save holds no file contents';
          close(out);
        };
        tx.onabort = function () { close({ why: 'the earlier save could not be read: ' + (tx.error && tx.error.message) }); };
      } catch (e) {
        close({ why: 'the earlier save could not be read: ' + (e.message || e.name) });
      }
    };
  }


  function classify(err) {
    var name = err && err.name;
    if (name === 'QuotaExceededError') return [STATUS.full, 'the browser has no more room for this site (' + err.message + ')'];
    if (name === 'ReadOnlyError') return [STATUS.readOnly, 'the browser keeps this site\'s storage read-only'];
    if (name === 'InvalidStateError' || name === 'TransactionInactiveError') return [STATUS.io, 'the browser closed its storage (' + (err.message || name) + ')'];
    return [STATUS.io, 'the browser could not write (' + ((err && (err.message || name)) || 'unknown error') + ')'];
  }

  function answer(op, status, reason) { s.results.set(op.ticket, [status, reason || '']); }

  function openDb(done) {
    var req;
    try {
      req = indexedDB.open(DB_NAME, 1);
    } catch (e) {
      done(null, 'IndexedDB refused to open: ' + (e.message || e.name));
      return;
    }
    req.onupgradeneeded = function () { req.result.createObjectStore(STORE); };
    req.onsuccess = function () {
      var db = req.result;
      // Another version of the game wants the database: let it, this one stops writing.
      db.onversionchange = function () { db.close(); if (s.db === db) s.db = null; };
      db.onclose = function () { if (s.db === db) s.db = null; };
      done(db, '');
    };
    req.onerror = function () { done(null, 'IndexedDB could not be opened: ' + (req.error && req.error.message)); };
    req.onblocked = function () { /* waits for the other tab's copy to close */ };
  }

  // Reads every record before the game starts; without IndexedDB the game plays from memory.
  function load(done) {
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      s.mode = 'memory';
      s.why = 'this browser has no IndexedDB';
      done();
      return;
    }
    var settled = false;
    function finish(mode, why) {
      if (settled) return;
      settled = true;
      s.mode = mode;
      s.why = why;
      done();
    }
    // Some private modes never answer an open: the game does not wait for ever.
    var timer = setTimeout(function () { finish('memory', 'IndexedDB did not answer'); }, 10000);
    openDb(function (db, why) {
      if (!db) { clearTimeout(timer); finish('memory', why); return; }
      try {
        var tx = db.transaction(STORE, 'readonly');
        var os = tx.objectStore(STORE);
        var keys = os.getAllKeys(), values = os.getAll();
        tx.oncomplete = function () {
          clearTimeout(timer);
          s.loaded = [];
          for (var i = 0; i < keys.result.length; i++) s.loaded.push([String(keys.result[i]), values.result[i]]);
          s.db = db;
          var has = {};
          for (var j = 0; j < s.loaded.length; j++) has[s.loaded[j][0]] = true;
          if (has[IMPORTED_KEY] || has[PLAYER_KEY]) finish('durable', '');
          else readOldSave(function () { finish('durable', ''); });
        };
        tx.onabort = function () { clearTimeout(timer); db.close(); finish('memory', 'IndexedDB could not be read: ' + (tx.error && tx.error.message)); };
      } catch (e) {
        clearTimeout(timer);
        db.close();
        finish('memory', 'IndexedDB could not be read: ' + (e.message || e.name));
      }
    });
  }

  function record(op) {
    switch (op.type) {
      case 1: return { t: 'i', v: op.text };
      case 2: return { t: 'r', v: op.real };
      case 3: return { t: 's', v: op.bytes };
      case 4: return { t: 'b', v: op.bytes };
      default: return { t: 'n' };
    }
  }

  function failEpoch(ops, status, reason) {
    var top = 0;
    for (var i = 0; i < ops.length; i++) {
      answer(ops[i], status, reason);
      if (ops[i].epoch > top) top = ops[i].epoch;
    }
    if (top > s.failedEpoch) s.failedEpoch = top;
    s.failure = [status, reason];
  }

  // Starts the next transaction: the writes waiting, up to the next barrier.
  function pump() {
    while (!s.inflight && s.queue.length) {
      var op = s.queue[0];
      if (op.epoch <= s.failedEpoch) {
        s.queue.shift();
        answer(op, s.failure[0], s.failure[1]);
        continue;
      }
      if (op.kind === 4 || s.mode !== 'durable') {
        s.queue.shift();
        if (s.mode === 'lost' && op.kind !== 4) answer(op, STATUS.busy, 'the game is played in another tab');
        else answer(op, STATUS.ok);
        continue;
      }
      var batch = [];
      while (s.queue.length && s.queue[0].kind !== 4 && s.queue[0].epoch > s.failedEpoch) batch.push(s.queue.shift());
      run(batch);
    }
  }

  function run(batch) {
    if (!s.db) {
      // Closed under us (storage cleared, another version): open again, and fail this batch only
      // when that fails too.
      s.inflight = batch.length;
      openDb(function (db, why) {
        s.inflight = 0;
        if (db) { s.db = db; run(batch); return; }
        failEpoch(batch, STATUS.io, why);
        pump();
      });
      return;
    }
    var tx;
    s.inflight = batch.length;
    var done = function (ok, err) {
      if (!s.inflight) return;
      s.inflight = 0;
      if (ok) {
        for (var i = 0; i < batch.length; i++) answer(batch[i], STATUS.ok);
        s.written += batch.length;
        s.transactions++;
      } else {
        var c = classify(err);
        failEpoch(batch, c[0], c[1]);
      }
      pump();
    };
    try {
      tx = s.db.transaction(STORE, 'readwrite', { durability: 'strict' });
      tx.oncomplete = function () { done(true); };
      tx.onabort = function () { done(false, tx.error || { name: 'AbortError', message: 'the write was aborted' }); };
      var os = tx.objectStore(STORE);
      for (var i = 0; i < batch.length; i++) {
        var op = batch[i];
        if (op.kind === 0) os.put(record(op), op.key);
        else if (op.kind === 1) os.delete(op.key);
        else if (op.kind === 2) os.clear();
      }
    } catch (e) {
      if (tx) try { tx.abort(); } catch (ignored) { /* already finished */ }
      if (e && e.name === 'InvalidStateError') s.db = null;
      done(false, e);
    }
  }

  return {
    STATUS: STATUS,
    state: s,
    load: load,
    // Kinds: 0 put, 1 delete, 2 clear, 3 nothing to write (a copy of a missing key), 4 barrier.
    post: function (op) {
      op.ticket = s.nextTicket++;
      if (op.kind === 3) op.kind = 4;
      s.queue.push(op);
      pump();
      return op.ticket;
    },
    take: function (ticket) {
      var r = s.results.get(ticket);
      if (r) s.results.delete(ticket);
      return r;
    },
    // True when every write posted so far is answered.
    idle: function () { return !s.inflight && !s.queue.length; },
    // This tab stops writing: another one plays now.
    lose: function () { s.mode = 'lost'; if (s.db) { s.db.close(); s.db = null; } },
  };
})();
Module['bowkeepStore'] = BowkeepStore;

// The records are read while the game downloads and compiles; the game starts once they are in.
(function () {
  var ready = false, waiting = false;
  BowkeepStore.load(function () {
    ready = true;
    if (Module['bowkeepStoreLoaded']) Module['bowkeepStoreLoaded'](BowkeepStore.state);
    if (waiting) removeRunDependency('bowkeep-store');
  });
  var pre = Module['preRun'] ? [].concat(Module['preRun']) : [];
  pre.push(function () {
    if (!ready) { waiting = true; addRunDependency('bowkeep-store'); }
  });
  Module['preRun'] = pre;
})();
