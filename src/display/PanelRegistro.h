#pragma once
// The account registration panel: through the social network, or with a name, a country and
// an e-mail address confirmed with a code. A registration that meets an existing account takes
// that account's profile back: at once on the social way, and on the e-mail way only once the
// player types the code mailed to that address. Frames: 1 sign up, 2 the code, 3 registered,
// 4 waiting.

#include <string>

#include "runtime/DisplayObject.h"

namespace gq {

class Gemquad;
class TextField;

class PanelRegistro : public Clip {
 public:
  static constexpr std::size_t kCodeLength = 6;
  static constexpr double kWaitCloseMs = 8000;  // the waiting frame offers a way out after this
  static constexpr unsigned kSocialLives = 15, kEmailLives = 10;

  explicit PanelRegistro(Gemquad* owner);
  ~PanelRegistro() override;
  const char* className() const override { return "PanelRegistro"; }

  Gemquad* const padre;
  unsigned mode = 0;  // 0 sign up, 1 the code, 2 registered
  Clip* clip = nullptr;

  void setTexts();
  bool waiting() const { return waiting_; }
  // The e-mail test: an "@" that is not the first character, and a "." somewhere after it.
  static bool emailLooksValid(const std::string& email);

  void goSocial();
  void doRegFB();
  void finRegFB(const std::string& reply);
  void regKesto();
  void finRegKesto(const std::string& reply);
  void finLoadPrevious();
  void validateEmail();
  void goBack();
  void doClose();

 protected:
  void addedToStage() override;

 private:
  void setMode();
  void setUpPanel();
  void loop();
  void showWaiting();
  void showMode(unsigned m);
  TextField* field(const char* name) const;
  DisplayObject* part(const char* name) const { return clip ? clip->findByName(name) : nullptr; }
  void wire(const char* name, void (PanelRegistro::*fn)());
  void noticeLives(unsigned n);
  LifeToken rootLife_;  // a screen let go of late may outlive the root
  std::string emailBefore_, emailSent_;  // the profile's address before a sign-up; the one sent
  bool built_ = false;
  bool waiting_ = false;
  bool closed_ = false;
  DisplayObject* waitClose_ = nullptr;
  std::uint64_t waitTimer_ = 0;
};

}  // namespace gq
