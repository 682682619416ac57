/*
 * Runs HTTP requests through the page's fetch() and reports each result from Poll. Send files the
 * callback in _waiting under a new id and starts the request; the page stores the reply under the
 * same id, and Poll asks for its status until it is no longer -1. A request that takes over 5
 * seconds is aborted and ends with status 0, like an unreachable server.
 */
#include "app/FetchHttpClient.h"

#include <emscripten.h>

#include <cstdlib>

// Each request keeps its answer in the page until Poll() takes it: status -1 while it is on its way,
// 0 when the server could not be reached.
EM_JS(void, bk_fetch_send, (int id, const char* method, const char* url, const char* body, const char* auth), {
    Module.bkReplies = Module.bkReplies || {};
    const m = UTF8ToString(method);
    const headers = {"Content-Type" : "application/json"};
    const a = UTF8ToString(auth);
    if (a) headers["Authorization"] = a;
    const init = {method : m, headers : headers, cache : "no-store"};
    if (m === "POST") init.body = UTF8ToString(body);
    Module.bkReplies[id] = {status : -1, text : ""};
    const timeout = new AbortController();
    init.signal = timeout.signal;
    const timer = setTimeout(() => timeout.abort(), 5000);
    fetch(UTF8ToString(url), init)
        .then(r => r.text().then(t => { Module.bkReplies[id] = {status : r.status, text : t}; }))
        .catch(() => { Module.bkReplies[id] = {status : 0, text : ""}; })
        .finally(() => clearTimeout(timer));
});
// An id the page does not know counts as failed, so Poll finishes it rather than waiting on it for
// ever.
EM_JS(int, bk_fetch_status, (int id), {
    const r = Module.bkReplies && Module.bkReplies[id];
    return r ? r.status : 0;
});
// Removes the entry, so a reply can be taken once. The string is allocated on the C heap and the
// caller must free it.
EM_JS(char*, bk_fetch_take, (int id), {
    const r = Module.bkReplies[id];
    delete Module.bkReplies[id];
    return stringToNewUTF8(r ? r.text : "");
});

FetchHttpClient::FetchHttpClient(std::string baseUrl) : _base(std::move(baseUrl)) {
    while (!_base.empty() && _base.back() == '/')
        _base.pop_back();
}

void FetchHttpClient::Send(const std::string& method, const std::string& path, const std::string& body,
                           const std::string& authorization, std::function<void(const BackendCore::HttpReply&)> done) {
    const int id = _next++;
    _waiting.emplace(id, std::move(done));
    const std::string url = _base + path;
    bk_fetch_send(id, method.c_str(), url.c_str(), body.c_str(), authorization.c_str());
}

void FetchHttpClient::Poll() {
    for (auto it = _waiting.begin(); it != _waiting.end();) {
        const int status = bk_fetch_status(it->first);
        if (status < 0) {
            ++it;
            continue;
        }
        char* text = bk_fetch_take(it->first);
        BackendCore::HttpReply reply{status, text ? text : ""};
        std::free(text);
        // The callback is moved out and its entry erased before it runs, so it may call Send,
        // which adds to _waiting, while the loop goes on from a valid iterator.
        auto done = std::move(it->second);
        it = _waiting.erase(it);
        if (done) done(reply);
    }
}
