/*
 * Sends HTTP requests one after another from a worker thread and hands the answers back on the
 * thread that calls Poll. Send puts a job in _jobs, Work takes it out, performs it and moves it
 * with its reply to _done, and Poll runs the callbacks. _mutex guards both queues and _stop; the
 * transfer itself runs without it, so Send and Poll do not wait for the network.
 */
#include "app/CurlHttpClient.h"

#include <curl/curl.h>

namespace {
// Returning less than was offered makes libcurl abort the transfer, so an oversized reply ends as
// a failed request and Work empties it.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    // A reply larger than any the server gives is cut off rather than grown without end.
    if (body->size() + size * count > 4 * 1024 * 1024) return 0;
    body->append(data, size * count);
    return size * count;
}
} // namespace

CurlHttpClient::CurlHttpClient(std::string baseUrl) : _base(std::move(baseUrl)) {
    while (!_base.empty() && _base.back() == '/')
        _base.pop_back();
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _thread = std::thread([this] { Work(); });
}

// Waits for a transfer in progress, which the timeout in Work limits to about 5 seconds. Jobs
// still queued are dropped and their callbacks are not run.
CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

void CurlHttpClient::Send(const std::string& method, const std::string& path, const std::string& body,
                          const std::string& authorization, std::function<void(const BackendCore::HttpReply&)> done) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(Job{method, path, body, authorization, std::move(done), {}});
    }
    _wake.notify_one();
}

void CurlHttpClient::Poll() {
    std::deque<Job> ready;
    {
        // The finished jobs are swapped out so that callbacks run without the lock; one that calls
        // Send would otherwise lock _mutex twice.
        std::lock_guard lock(_mutex);
        ready.swap(_done);
    }
    for (Job& job : ready)
        if (job.done) job.done(job.reply);
}

void CurlHttpClient::Work() {
    CURL* curl = curl_easy_init();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
            if (_stop) break;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        if (curl) {
            // One handle for every request keeps the connection alive between them.
            curl_easy_reset(curl);
            const std::string url = _base + job.path;
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job.reply.body);
            curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
            // An empty Expect header keeps libcurl from sending "Expect: 100-continue" and waiting
            // for the answer to it.
            headers = curl_slist_append(headers, "Expect:");
            const std::string auth = "Authorization: " + job.authorization;
            if (!job.authorization.empty()) headers = curl_slist_append(headers, auth.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            if (job.method == "POST") {
                // libcurl does not copy this text, so job.body has to stay unchanged until the
                // transfer ends. Any method other than POST goes out as a GET.
                curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.c_str());
                curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(job.body.size()));
            }
            if (curl_easy_perform(curl) == CURLE_OK) {
                long status = 0;
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
                job.reply.status = static_cast<int>(status);
            } else {
                job.reply = {};
            }
            curl_slist_free_all(headers);
        }
        std::lock_guard lock(_mutex);
        _done.push_back(std::move(job));
    }
    if (curl) curl_easy_cleanup(curl);
}
