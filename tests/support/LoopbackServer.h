#pragma once
// A small HTTP server on 127.0.0.1 for tests: each path answers as told (a body, a status, a
// redirect, a body cut short, a huge stream, raw bytes that are no HTTP, a late answer, or no
// answer at all), and the next few requests of a path can be told to answer otherwise first.
// Every connection is served on a thread of its own, at most 32 at once; it counts the requests
// per path and keeps each one's body, with the status it was answered.
//
// A server made Down holds its port (bound, so connections are refused and nobody else can take
// it) until Open() starts it there: "the server was down during the first run".
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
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
            : status(s),
              body(std::move(b)),
              location(std::move(loc)),
              streamBytes(stream),
              silent(quiet),
              cutShort(cut) {}
        int status = 200;
        std::string body;
        std::string location;    // a redirect's target (status 301/302/307)
        size_t streamBytes = 0;  // > 0: answer this many bytes of filler, unannounced
        bool silent = false;     // accept and never answer
        bool cutShort = false;   // announce the whole body, send half, close
        std::string raw;         // not empty: these bytes are the whole answer
        int delayMs = 0;         // wait this long before answering
    };
    // One request as it arrived: its path, its body, and the status it was answered with (0 for
    // raw bytes or no answer).
    struct Request {
        std::string path;
        std::string body;
        int status = 0;
    };

    enum class Start { Up, Down };
    explicit LoopbackServer(Start start = Start::Up) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        if (start == Start::Up) Open();
    }
    // Starts answering on the port held since construction; false if it already runs or cannot.
    bool Open() {
        if (port_ == 0 || thread_.joinable() || listen(fd_, 32) != 0) return false;
        thread_ = std::thread([this] { Accept(); });
        return true;
    }
    ~LoopbackServer() {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        if (thread_.joinable()) thread_.join();
        std::vector<Worker> workers;
        {
            std::lock_guard<std::mutex> l(m_);
            for (int c : open_) shutdown(c, SHUT_RDWR);
            workers.swap(workers_);
        }
        for (auto& w : workers) w.thread.join();
    }
    int port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void Set(const std::string& path, Route r) {
        std::lock_guard<std::mutex> l(m_);
        routes_[path] = std::move(r);
    }
    // The next `times` requests of `path` get this answer, before its standing one.
    void SetNext(const std::string& path, Route r, int times = 1) {
        std::lock_guard<std::mutex> l(m_);
        for (int i = 0; i < times; ++i) next_[path].push_back(r);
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
    // The requests of `path` in the order they arrived.
    std::vector<Request> Requests(const std::string& path) {
        std::lock_guard<std::mutex> l(m_);
        std::vector<Request> out;
        for (const Request& r : requests_)
            if (r.path == path) out.push_back(r);
        return out;
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void Accept() {
        while (!stop_) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::lock_guard<std::mutex> l(m_);
            // Finished connections make room for new ones.
            for (auto it = workers_.begin(); it != workers_.end();) {
                if (it->done->load()) {
                    it->thread.join();
                    it = workers_.erase(it);
                } else {
                    ++it;
                }
            }
            if (workers_.size() >= 32) {
                close(c);
                continue;
            }
            open_.push_back(c);
            auto done = std::make_shared<std::atomic<bool>>(false);
            workers_.push_back({std::thread([this, c, done] {
                                    Serve(c);
                                    *done = true;
                                }),
                                done});
        }
    }
    static size_t FindNoCase(const std::string& text, const std::string& what, size_t end) {
        const auto it = std::search(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), what.begin(),
                                    what.end(), [](char a, char b) {
                                        return std::tolower(static_cast<unsigned char>(a)) ==
                                               std::tolower(static_cast<unsigned char>(b));
                                    });
        return it == text.begin() + static_cast<std::ptrdiff_t>(end) ? std::string::npos
                                                                     : static_cast<size_t>(it - text.begin());
    }
    void Serve(int c) {
        std::string req;
        char buf[16384];
        while (req.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<size_t>(n));
        }
        // The body, as long as the request announces.
        const size_t headEnd = req.find("\r\n\r\n");
        std::string body;
        if (headEnd != std::string::npos) {
            size_t length = 0;
            if (const size_t at = FindNoCase(req, "\r\nContent-Length:", headEnd); at != std::string::npos)
                length = std::strtoul(req.c_str() + at + 17, nullptr, 10);
            if (FindNoCase(req, "\r\nExpect: 100-continue", headEnd) != std::string::npos)
                Send(c, "HTTP/1.1 100 Continue\r\n\r\n");
            while (req.size() < headEnd + 4 + length) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            body = req.substr(headEnd + 4, length);
        }
        const size_t sp1 = req.find(' ');
        const size_t sp2 = sp1 == std::string::npos ? std::string::npos : req.find(' ', sp1 + 1);
        const std::string path = sp2 == std::string::npos ? "" : req.substr(sp1 + 1, sp2 - sp1 - 1);
        Route r;
        bool known = false;
        {
            std::lock_guard<std::mutex> l(m_);
            ++hits_[path];
            if (auto q = next_.find(path); q != next_.end() && !q->second.empty()) {
                r = q->second.front();
                q->second.pop_front();
                known = true;
            } else if (auto it = routes_.find(path); it != routes_.end()) {
                r = it->second;
                known = true;
            }
            if (!known) r.status = 404;
            const bool answered = r.raw.empty() && !r.silent;
            requests_.push_back({path, body, answered ? r.status : 0});
        }
        for (int waited = 0; waited < r.delayMs && !stop_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (r.silent) {
            // Holds the connection until the client gives up or the server closes.
            while (!stop_ && recv(c, buf, sizeof buf, 0) > 0) {
            }
        } else if (!r.raw.empty()) {
            Send(c, r.raw);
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
    std::map<std::string, std::deque<Route>> next_;
    std::map<std::string, int> hits_;
    std::vector<Request> requests_;
    std::vector<int> open_;
    std::vector<Worker> workers_;
};

}  // namespace eng::test
