// The browser's way to the server: the page's fetch(), answers collected at each Poll().
#pragma once

#include "game/backend/BackendProviderRemote.h"

#include <map>

class FetchHttpClient final : public BackendCore::IHttpClient {
  public:
    explicit FetchHttpClient(std::string baseUrl);
    void Send(const std::string& method, const std::string& path, const std::string& body,
              const std::string& authorization, std::function<void(const BackendCore::HttpReply&)> done) override;
    void Poll() override;

  private:
    std::string _base;
    int _next = 1;
    std::map<int, std::function<void(const BackendCore::HttpReply&)>> _waiting;
};
