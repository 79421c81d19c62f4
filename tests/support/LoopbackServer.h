#pragma once
// A small HTTP server on 127.0.0.1 for tests: each path answers as told (a body, a status, a
// redirect, a body cut short, a huge stream, or no answer at all). Every connection is served
// on a thread of its own, at most 32 at once; it counts the requests per path.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng::test {

class LoopbackServer {
public:
    struct Route {
        Route() = default;
        Route(int s, std::string b, std::string loc = {}, size_t stream = 0, bool quiet = false, bool cut = false)
            : status(s), body(std::move(b)), location(std::move(loc)), streamBytes(stream), silent(quiet), cutShort(cut) {}
        int status = 200;
        std::string body;
        std::string location;            // a redirect's target (status 301/302)
        size_t streamBytes = 0;          // > 0: answer this many bytes of filler, unannounced
        bool silent = false;             // accept and never answer
        bool cutShort = false;           // announce the whole body, send half, close
    };

    LoopbackServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 32) != 0) return;
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Accept(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (thread_.joinable()) thread_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> l(m_);
            for (int c : open_) shutdown(c, SHUT_RDWR);
            workers.swap(workers_);
        }
        for (auto& w : workers) w.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void Set(const std::string& path, Route r) {
        std::lock_guard<std::mutex> l(m_);
        routes_[path] = std::move(r);
    }
    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> l(m_);
        return hits_[path];
    }
    int TotalHits() {
        std::lock_guard<std::mutex> l(m_);
        int n = 0;
        for (const auto& [p, h] : hits_) n += h;
        return n;
    }

private:
    void Accept() {
        while (!stop_) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::lock_guard<std::mutex> l(m_);
            if (workers_.size() >= 32) {
                close(c);
                continue;
            }
            open_.push_back(c);
            workers_.emplace_back([this, c] { Serve(c); });
        }
    }
    void Serve(int c) {
        std::string req;
        char buf[4096];
        while (req.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        const size_t sp1 = req.find(' ');
        const size_t sp2 = sp1 == std::string::npos ? std::string::npos : req.find(' ', sp1 + 1);
        const std::string path = sp2 == std::string::npos ? "" : req.substr(sp1 + 1, sp2 - sp1 - 1);
        Route r;
        bool known = false;
        {
            std::lock_guard<std::mutex> l(m_);
            ++hits_[path];
            if (auto it = routes_.find(path); it != routes_.end()) {
                r = it->second;
                known = true;
            }
        }
        if (!known) r.status = 404;
        if (r.silent) {
            // Holds the connection until the client gives up or the server closes.
            while (!stop_ && recv(c, buf, sizeof buf, 0) > 0) {
            }
        } else if (r.streamBytes > 0) {
            Send(c, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
            const std::string chunk(64 * 1024, 'x');
            for (size_t sent = 0; sent < r.streamBytes && !stop_; sent += chunk.size())
                if (!Send(c, chunk)) break;
        } else {
            std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
            if (!r.location.empty()) head += "Location: " + r.location + "\r\n";
            head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n";
            Send(c, head);
            Send(c, r.cutShort ? r.body.substr(0, r.body.size() / 2) : r.body);
        }
        close(c);
        std::lock_guard<std::mutex> l(m_);
        for (auto it = open_.begin(); it != open_.end(); ++it)
            if (*it == c) {
                open_.erase(it);
                break;
            }
    }
    static bool Send(int c, const std::string& s) {
        size_t at = 0;
        while (at < s.size()) {
            const ssize_t n = send(c, s.data() + at, s.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::vector<int> open_;
    std::vector<std::thread> workers_;
};

}  // namespace eng::test
