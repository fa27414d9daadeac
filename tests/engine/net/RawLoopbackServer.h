#pragma once
// A loopback TCP server that misbehaves on purpose: for every connection it reads what the
// client sends, then writes a fixed reply (possibly not HTTP at all, possibly nothing) and closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class RawLoopbackServer {
public:
    explicit RawLoopbackServer(std::string reply) : _reply(std::move(reply)) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(_fd, 16);
        socklen_t len = sizeof addr;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    ~RawLoopbackServer() {
        _stop = true;
        _thread.join();
        ::close(_fd);
    }
    int port() const { return _port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/ingest"; }
    int connections() const { return _connections; }

private:
    void serve() {
        while (!_stop) {
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(_fd, nullptr, nullptr);
            if (c < 0) continue;
            ++_connections;
            // Read the request (headers and a small body arrive together on loopback).
            char buf[65536];
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (std::chrono::steady_clock::now() < until) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 20) <= 0) break;
                if (::recv(c, buf, sizeof buf, 0) <= 0) break;
            }
            if (!_reply.empty()) (void)!::send(c, _reply.data(), _reply.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    std::string _reply;
    int _fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _connections{0};
    std::thread _thread;
};
