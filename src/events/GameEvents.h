#pragma once
// The game's one kind of signal: a named notice that a source sends to whoever listens to that
// very source. A signal carries nothing but its name.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gq {

class GameEvents {
 public:
  static constexpr const char* NEW_LIVES = "newLives";
  static constexpr const char* BLOCK_CLEARED = "blockCleared";
  static constexpr const char* FB_LOGGED = "FBLogged";
  static constexpr const char* FB_FRIENDS = "FBFriends";
  static constexpr const char* FB_NOFRIENDS = "FBNOFriends";
  static constexpr const char* BUY_OK = "BuyOK";
  static constexpr const char* BUY_FAIL = "BuyFail";
  static constexpr const char* SERVER_RESPONSE = "ServerResponse";

  // A handler gets the signal's name and its sender.
  using Handler = std::function<void(const std::string& signal, GameEvents& sender)>;

  GameEvents() = default;
  virtual ~GameEvents() = default;
  GameEvents(const GameEvents&) = delete;
  GameEvents& operator=(const GameEvents&) = delete;

  // A listener may hear one name with several handlers of its own; they run in the order they
  // came. The same handler twice (the same function, or a lambda from the same place in the
  // code) from the same listener for the same name is listening once.
  void listen(const std::string& signal, const void* listener, Handler h);
  // Drops every handler of this listener for this name.
  void stopListening(const std::string& signal, const void* listener);
  bool isListening(const std::string& signal, const void* listener) const;
  // Calls the handlers for this name at once, in the order they were registered.
  void send(const std::string& signal);

 private:
  struct Entry {
    std::string signal;
    const void* listener;
    Handler fn;
    unsigned long serial;
    bool sameHandler(const Handler& h) const;
  };
  std::vector<Entry> entries_;
  unsigned long serial_ = 0;
  // Set while this source is being destroyed by one of its own handlers.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace gq
