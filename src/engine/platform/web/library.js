// The game's calls into its page. The page (index.html) defines Module.bowkeep* before the game
// loads; the settings store's records are kept by Module.bowkeepStore (store.js).
mergeInto(LibraryManager.library, {
  bowkeep_persist_data: function() {
    if (Module['bowkeepPersist']) Module['bowkeepPersist']();
  },
  bowkeep_notify_first_frame: function() {
    if (Module['bowkeepFirstFrame']) Module['bowkeepFirstFrame']();
  },
  bowkeep_notify_stopped: function(status) {
    if (Module['bowkeepStopped']) Module['bowkeepStopped'](status);
  },
  bowkeep_vibrate: function(ms) {
    // Browsers refuse (and complain) before the player has touched the page.
    var touched = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    try { if (navigator.vibrate && touched) navigator.vibrate(ms); } catch (e) { /* not allowed here */ }
  },
  bowkeep_store_mode: function() {
    var m = Module['bowkeepStore'].state.mode;
    return m === 'durable' ? 0 : m === 'memory' ? 1 : 2;
  },
  bowkeep_store_why__deps: ['malloc'],
  bowkeep_store_why: function() {
    var why = Module['bowkeepStore'].state.why || '';
    var n = lengthBytesUTF8(why) + 1, p = _malloc(n);
    stringToUTF8(why, p, n);
    return p;
  },
  bowkeep_store_loaded_count: function() {
    return Module['bowkeepStore'].state.loaded.length;
  },
  // One record read at start: its key and value copied into memory the game frees.
  bowkeep_store_loaded__deps: ['malloc'],
  bowkeep_store_loaded: function(i, outType, outReal, outKey, outKeyLen, outBytes, outBytesLen) {
    var entry = Module['bowkeepStore'].state.loaded[i];
    var key = entry[0], rec = entry[1] || {};
    var types = { i: 1, r: 2, s: 3, b: 4, n: 5 };
    var type = types[rec.t] || 0;
    var bytes = null;
    if (type === 1) bytes = intArrayFromString(String(rec.v), true);
    else if (type === 3 || type === 4) bytes = rec.v instanceof Uint8Array ? rec.v : null;
    else if (type === 2 && typeof rec.v !== 'number') type = 0;
    if ((type === 1 || type === 3 || type === 4) && !bytes) type = 0;
    HEAP32[outType >> 2] = type;
    HEAPF64[outReal >> 3] = type === 2 ? rec.v : 0;
    var kn = lengthBytesUTF8(key), kp = _malloc(kn + 1);
    stringToUTF8(key, kp, kn + 1);
    HEAP32[outKey >> 2] = kp;
    HEAP32[outKeyLen >> 2] = kn;
    var bn = bytes ? bytes.length : 0, bp = _malloc(bn + 1);
    if (bn) HEAPU8.set(bytes, bp);
    HEAP32[outBytes >> 2] = bp;
    HEAP32[outBytesLen >> 2] = bn;
  },
  // The earlier version's settings.db (and its journal), once: 1 found, 0 none, -1 unreadable.
  bowkeep_store_take_old_save__deps: ['malloc'],
  bowkeep_store_take_old_save: function(outDb, outDbLen, outWal, outWalLen, outWhy) {
    var st = Module['bowkeepStore'].state, old = st.oldSave;
    st.oldSave = null;
    if (!old) return 0;
    var put = function (bytes, outP, outLen) {
      var n = bytes ? bytes.length : 0, p = _malloc(n + 1);
      if (n) HEAPU8.set(bytes, p);
      HEAP32[outP >> 2] = p;
      HEAP32[outLen >> 2] = n;
    };
    put(old.db, outDb, outDbLen);
    put(old.wal, outWal, outWalLen);
    var why = old.why || '', wn = lengthBytesUTF8(why) + 1, wp = _malloc(wn);
    stringToUTF8(why, wp, wn);
    HEAP32[outWhy >> 2] = wp;
    return old.db ? 1 : -1;
  },
  bowkeep_store_forget_loaded: function() {
    Module['bowkeepStore'].state.loaded = [];
  },
  bowkeep_store_post: function(kind, epoch, key, keyLen, type, real, bytes, bytesLen) {
    var op = { kind: kind, epoch: epoch, key: UTF8ToString(key, keyLen), type: type, real: real };
    if (type === 1) op.text = UTF8ToString(bytes, bytesLen);
    else if (type === 3 || type === 4) op.bytes = HEAPU8.slice(bytes, bytes + bytesLen);
    return Module['bowkeepStore'].post(op);
  },
  bowkeep_store_take__deps: ['malloc'],
  bowkeep_store_take: function(ticket, outReason) {
    var r = Module['bowkeepStore'].take(ticket);
    if (!r) return -1;
    var n = lengthBytesUTF8(r[1]) + 1, p = _malloc(n);
    stringToUTF8(r[1], p, n);
    HEAP32[outReason >> 2] = p;
    return r[0];
  },
});
