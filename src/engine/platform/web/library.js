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
  // The page's text input over the game's text field (see Browser.h, page_text).
  $bowkeepText: { el: null, focused: false, submitted: false },
  bowkeep_text_place__deps: ['$bowkeepText'],
  bowkeep_text_place: function(left, top, width, height, text) {
    var st = bowkeepText;
    if (!st.el) {
      var el = document.createElement('input');
      el.id = 'bowkeep-text';
      el.type = 'text';
      el.setAttribute('autocapitalize', 'characters');
      el.setAttribute('autocomplete', 'off');
      el.setAttribute('autocorrect', 'off');
      el.setAttribute('spellcheck', 'false');
      el.setAttribute('inputmode', 'text');
      el.setAttribute('enterkeyhint', 'go');
      el.setAttribute('maxlength', '32');
      el.setAttribute('aria-label', 'Transfer code');
      // The game draws the field; the input is there to be touched, typed and pasted into. 16 px
      // keeps a phone from zooming the page when it takes the focus.
      el.style.cssText = 'position:fixed;margin:0;padding:0;border:0;outline:none;background:transparent;' +
        'color:transparent;caret-color:transparent;font-size:16px;z-index:5;-webkit-tap-highlight-color:transparent;';
      el.addEventListener('focus', function() { st.focused = true; });
      el.addEventListener('blur', function() { st.focused = false; });
      // The game's own key handling stays out of the input: backspace must reach it.
      var keep = function(e) {
        e.stopPropagation();
        if (e.type === 'keydown' && e.key === 'Enter') { st.submitted = true; e.preventDefault(); }
      };
      el.addEventListener('keydown', keep);
      el.addEventListener('keyup', keep);
      el.addEventListener('keypress', keep);
      document.body.appendChild(el);
      st.el = el;
      el.value = UTF8ToString(text);
    }
    var canvas = Module['canvas'] || document.getElementById('canvas');
    var r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: innerWidth, height: innerHeight };
    var s = st.el.style;
    s.left = (r.left + left * r.width) + 'px';
    s.top = (r.top + top * r.height) + 'px';
    s.width = Math.max(1, width * r.width) + 'px';
    s.height = Math.max(1, height * r.height) + 'px';
    s.display = 'block';
  },
  bowkeep_text_remove__deps: ['$bowkeepText'],
  bowkeep_text_remove: function() {
    var st = bowkeepText;
    if (!st.el) return;
    st.el.blur();
    st.el.remove();
    st.el = null;
    st.focused = false;
    st.submitted = false;
  },
  // Bit 1: focused, bit 2: return pressed since the last poll; -1 without an input.
  bowkeep_text_poll__deps: ['$bowkeepText', 'malloc'],
  bowkeep_text_poll: function(outText) {
    var st = bowkeepText;
    var value = st.el ? st.el.value : '';
    var n = lengthBytesUTF8(value) + 1, p = _malloc(n);
    stringToUTF8(value, p, n);
    HEAP32[outText >> 2] = p;
    if (!st.el) return -1;
    var flags = (st.focused ? 1 : 0) | (st.submitted ? 2 : 0);
    st.submitted = false;
    return flags;
  },
  bowkeep_text_set__deps: ['$bowkeepText'],
  bowkeep_text_set: function(text) {
    var st = bowkeepText, value = UTF8ToString(text);
    if (st.el && st.el.value !== value) st.el.value = value;
  },
  bowkeep_text_focus__deps: ['$bowkeepText'],
  bowkeep_text_focus: function(focus) {
    var st = bowkeepText;
    if (!st.el) return;
    if (focus) st.el.focus(); else st.el.blur();
  },
});
