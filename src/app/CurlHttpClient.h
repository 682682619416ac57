// The native game's way to the server: libcurl on a thread of its own, one request at a time in the
// order asked, answers handed to the game from Poll() on the main thread.
#pragma once

#include "game/backend/BackendProviderRemote.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class CurlHttpClient final : public BackendCore::IHttpClient {
  public:
    // baseUrl: "http://host:port" or "https://..." (no path).
    explicit CurlHttpClient(std::string baseUrl);
    ~CurlHttpClient() override;

    void Send(const std::string& method, const std::string& path, const std::string& body,
              const std::string& authorization, std::function<void(const BackendCore::HttpReply&)> done) override;
    void Poll() override;

  private:
    struct Job {
        std::string method, path, body, authorization;
        std::function<void(const BackendCore::HttpReply&)> done;
        BackendCore::HttpReply reply;
    };
    void Work();

    std::string _base;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs, _done;
    bool _stop = false;
    std::thread _thread;
};
