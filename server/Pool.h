#pragma once
// A fixed set of database connections shared by the request threads: a thread borrows one for
// the length of an operation and gives it back; when all are out, it waits for one.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace gq::server {

template <class Connection>
class Pool {
 public:
  using Make = std::function<std::unique_ptr<Connection>()>;

  // Connections are made on first need, up to `size`.
  Pool(std::size_t size, Make make) : size_(size ? size : 1), make_(std::move(make)) {}

  class Lease {
   public:
    Lease(Pool& p, std::unique_ptr<Connection> c) : pool_(&p), c_(std::move(c)) {}
    Lease(Lease&& o) noexcept : pool_(o.pool_), c_(std::move(o.c_)) {}
    ~Lease() {
      if (c_) pool_->giveBack(std::move(c_), broken_);
    }
    Connection& operator*() { return *c_; }
    Connection* operator->() { return c_.get(); }
    // The connection failed: it is closed instead of going back.
    void broken() { broken_ = true; }

   private:
    Pool* pool_;
    std::unique_ptr<Connection> c_;
    bool broken_ = false;
  };

  Lease borrow() {
    std::unique_lock<std::mutex> l(m_);
    freed_.wait(l, [this] { return !idle_.empty() || made_ < size_; });
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
    ++made_;
    l.unlock();
    try {
      return Lease(*this, make_());
    } catch (...) {
      std::lock_guard<std::mutex> g(m_);
      --made_;
      freed_.notify_one();
      throw;
    }
  }

 private:
  void giveBack(std::unique_ptr<Connection> c, bool broken) {
    std::lock_guard<std::mutex> l(m_);
    if (broken) {
      --made_;
    } else {
      idle_.push_back(std::move(c));
    }
    freed_.notify_one();
  }

  std::size_t size_;
  Make make_;
  std::mutex m_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t made_ = 0;
};

}  // namespace gq::server
