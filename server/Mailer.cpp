/*
 * Delivers the mail that carries a player's code, in one of three ways behind the Mailer
 * interface: as a file in a folder, over SMTP, or not at all. The file and SMTP variants build the
 * same text with mailText. The file variant finishes its work inside send, while the SMTP variant
 * only queues there and leaves the sending to its own thread.
 */
#include "server/Mailer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "server/Log.h"

namespace gq::server {
namespace {

// A header value without line breaks or other control characters.
std::string headerSafe(const std::string& s) {
  // Without line breaks a value cannot start a header of its own: "A\r\nBcc: x" becomes "ABcc: x".
  // Bytes from 0x80 up are kept, so names in UTF-8 survive.
  std::string out;
  for (unsigned char c : s)
    if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
  return out;
}

class OutboxMailer final : public Mailer {
 public:
  OutboxMailer(std::string dir, std::string from) : dir_(std::move(dir)), from_(std::move(from)) {}
  bool send(const Mail& m) override {
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // Time, process id and a counter together keep names apart, even for two mails of one process
    // in the same microsecond.
    const std::string stem = dir_ + "/" + std::to_string(now) + "-" + std::to_string(getpid()) + "-" +
                             std::to_string(seq_.fetch_add(1));
    const std::string text = mailText(m, from_);
    // Written under a temporary name and renamed, so a reader never sees half a mail.
    const std::string tmp = stem + ".tmp";
    // O_EXCL refuses a name that already exists instead of overwriting it, and mode 0600 keeps the
    // code in the mail readable by the owner only.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close stands first so that it runs even after a failed write; its own error counts as a
    // failure too.
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), (stem + ".eml").c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
  }

 private:
  std::string dir_, from_;
  std::atomic<unsigned> seq_{0};
};

// A bounded queue with one worker thread, so a caller of send does not wait for the mail server.
// The mutex guards the queue and the stop flag.
class SmtpMailer final : public Mailer {
 public:
  SmtpMailer(std::string url, std::string from) : url_(std::move(url)), from_(std::move(from)) {
    // Done before the worker starts, since libcurl's global setup should not run alongside other
    // use of it.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_ = std::thread([this] { run(); });
  }
  // The flag is set under the lock, so the worker cannot miss it between its test and its sleep.
  // The join then waits until the queue has been worked off, which can take up to 30 seconds for
  // each mail left.
  ~SmtpMailer() override {
    {
      std::lock_guard<std::mutex> l(m_);
      stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
  }
  bool send(const Mail& mail) override {
    std::lock_guard<std::mutex> l(m_);
    // With 1000 mails waiting the new one is refused, which bounds the memory used while the mail
    // server is slow or down.
    if (queue_.size() >= kMaxQueued) return false;
    queue_.push_back(mail);
    cv_.notify_one();
    return true;
  }

 private:
  static constexpr std::size_t kMaxQueued = 1000;

  // Sends what is queued, and on shutdown what is left, then ends.
  void run() {
    for (;;) {
      Mail mail;
      {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [this] { return stop_ || !queue_.empty(); });
        // After the wait, an empty queue can only mean a stop. While mails remain, the loop goes
        // on even with the flag set.
        if (queue_.empty()) return;
        mail = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs outside the lock, so send can queue more mails during a slow delivery.
      deliver(mail);
    }
  }

  struct Reader {
    std::string text;
    std::size_t at = 0;
  };
  // libcurl calls this for the next piece of the mail, and a return of 0 marks its end. A text of
  // 700 bytes with a buffer of 512 goes out as 512, then 188, then 0.
  static size_t read(char* buf, size_t size, size_t n, void* p) {
    auto* r = static_cast<Reader*>(p);
    size_t k = std::min(size * n, r->text.size() - r->at);
    std::copy_n(r->text.data() + r->at, k, buf);
    r->at += k;
    return k;
  }

  void deliver(const Mail& mail) {
    CURL* c = curl_easy_init();
    if (!c) return;
    Reader r{mailText(mail, from_)};
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + headerSafe(mail.to) + ">").c_str());
    const std::string from = "<" + from_ + ">";
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &SmtpMailer::read);
    // libcurl keeps only the pointer, so the reader, like the recipient list, must live until the
    // transfer is over.
    curl_easy_setopt(c, CURLOPT_READDATA, &r);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 30000L);
    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) logEvent(LogLevel::Warn, "mail_failed", {{"reason", curl_easy_strerror(rc)}});
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
  }

  std::string url_, from_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Mail> queue_;
  bool stop_ = false;
  std::thread worker_;
};

// Refuses every mail, so callers see a failed send and need no null check.
class NoMailer final : public Mailer {
 public:
  bool send(const Mail&) override { return false; }
};

}  // namespace

// Builds the whole message with CRLF line ends, as SMTP requires; the empty line separates the
// headers from the body. Without a name the greeting is just "Hello,".
std::string mailText(const Mail& m, const std::string& from) {
  const std::string name = headerSafe(m.name);
  return "From: Gemquad <" + headerSafe(from) + ">\r\n" + "To: <" + headerSafe(m.to) + ">\r\n" +
         "Subject: Your Gemquad code\r\n" + "Content-Type: text/plain; charset=utf-8\r\n" + "\r\n" + "Hello" +
         (name.empty() ? "" : " " + name) + ",\r\n\r\n" + "Your Gemquad: Zelvarin code is:\r\n\r\n" + m.code +
         "\r\n\r\n" + "Type it in the game to confirm your e-mail address.\r\n";
}

std::unique_ptr<Mailer> outboxMailer(const std::string& dir, const std::string& from) {
  return std::make_unique<OutboxMailer>(dir, from);
}
std::unique_ptr<Mailer> smtpMailer(const std::string& url, const std::string& from) {
  return std::make_unique<SmtpMailer>(url, from);
}
std::unique_ptr<Mailer> noMailer() { return std::make_unique<NoMailer>(); }

}  // namespace gq::server
