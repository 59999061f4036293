#pragma once
// What the game receives from the program's entry point: the clock and scheduler, the stage,
// the art, the local store, sound, HTTP, the network interfaces, the settings, the operating system's
// description and the seed of the random source. The desktop and headless entry points fill
// it with their own backends.

#include <cstdint>

#include <functional>
#include <string>

#include "runtime/ClipLibrary.h"
#include "runtime/HttpClient.h"
#include "runtime/KeyValueStore.h"
#include "runtime/NetworkInterfaces.h"
#include "runtime/Scheduler.h"
#include "runtime/Settings.h"
#include "runtime/SoundSystem.h"
#include "runtime/Stage.h"
#include "runtime/Tween.h"

namespace gq {

struct Platform {
  Scheduler& scheduler;
  Tweens& tweens;
  Stage& stage;
  ClipLibrary& clips;
  KeyValueStore& store;
  SoundSystem& sound;
  HttpClient& http;
  NetworkInterfaces& interfaces;
  const Settings& settings;
  std::string osDescription;
  std::uint64_t seed = 1;
  // Asks the device to stay awake while the game is in front.
  std::function<void()> keepAwake = {};
};

}  // namespace gq
