/*
 * Registers the player through the social network or by e-mail, and confirms an e-mail with a
 * code. The mode picks the frame: 0 the form, 1 the code, 2 registered; a fourth frame covers the
 * wait for the server. Each request leads to showWaiting, and a usable reply goes through
 * showMode, which ends the wait and sets up the next frame. An account already known to the server
 * under a typed e-mail is held aside in the player data until its code is entered. The destructor
 * cancels the timer and the subscriptions that may still be pending.
 */
#include "display/PanelRegistro.h"

#include <nlohmann/json.hpp>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/GenericRequest.h"
#include "engine/Social.h"
#include "network/GameServer.h"
#include "network/Protocol.h"
#include "runtime/BoundedRead.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "util/Text.h"

namespace gq {

using nlohmann::json;

namespace {

// The reply's `success` (also spelled `sucess`), `code` and `user`; false when unreadable.
struct Registration {
  bool ok = false;
  std::string code, user;
};
// A reply of {"success": true, "code": "AB12", "user": 77} gives ok, "AB12" and "77": a user that
// is not a string is kept as its JSON text. Success must be the boolean true; the string "true"
// does not count.
Registration readRegistration(const std::string& reply) {
  Registration r;
  json j = readJson(reply, kMaxReplyBytes);
  if (!j.is_object()) return r;
  for (const char* key : protocol::kReplySuccessFields)
    if (j.contains(key) && j[key].is_boolean() && j[key].get<bool>()) r.ok = true;
  using protocol::kReplyCode, protocol::kReplyUser;
  if (j.contains(kReplyCode) && j[kReplyCode].is_string()) r.code = j[kReplyCode].get<std::string>();
  if (j.contains(kReplyUser)) r.user = j[kReplyUser].is_string() ? j[kReplyUser].get<std::string>() : j[kReplyUser].dump();
  // Success without a code is of no use, as the callers decide by the code what to do next.
  if (r.code.empty()) r.ok = false;
  return r;
}

}  // namespace

PanelRegistro::PanelRegistro(Gemquad* owner) : padre(owner), rootLife_(owner->life()) { name = "panelRegistro"; }

PanelRegistro::~PanelRegistro() {
  // Everything below is reached through padre, which must not be touched once the root is gone.
  if (rootLife_.expired()) return;
  if (waitTimer_) padre->platform.scheduler.cancel(waitTimer_);
  if (padre->social) padre->social->stopListening(GameEvents::FB_LOGGED, this);
  if (padre->playerData) padre->playerData->stopListening(GameEvents::SERVER_RESPONSE, this);
}

TextField* PanelRegistro::field(const char* n) const { return dynamic_cast<TextField*>(part(n)); }

bool PanelRegistro::emailLooksValid(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0) return false;
  const auto dot = email.find('.', at + 1);
  return dot != std::string::npos && dot > at + 1 && dot + 1 < email.size();
}

void PanelRegistro::addedToStage() {
  if (built_) return;
  built_ = true;
  clip = addSlidingArt(*this, padre->platform, "PanelKesto", Ease::circOut());
  setMode();
  setUpPanel();
  setTexts();
  // The fields are looked at every frame, so the Send button follows the typing without change
  // events.
  enterFrame = [this] { loop(); };
}

// The order matters: a social id counts as registered whatever else is stored, and a held account
// asks for its code before the player's own e-mail is considered.
void PanelRegistro::setMode() {
  const PlayerData& p = *padre->playerData;
  if (!p.FBId().empty())
    mode = 2;
  else if (p.hasHeld())
    mode = 1;  // an account's profile waits for its code
  else if (p.email().empty())
    mode = 0;
  else
    mode = p.validated() ? 2 : 1;
}

void PanelRegistro::wire(const char* n, void (PanelRegistro::*fn)()) {
  onTap(part(n), [this, fn] { (this->*fn)(); });
}

// Also ends the wait: the flag is cleared and the late Close button hidden before the mode's frame
// shows.
void PanelRegistro::setUpPanel() {
  waiting_ = false;
  if (waitClose_) waitClose_->visible = false;
  clip->gotoAndStop(static_cast<int>(mode) + 1);
  // The parts of a frame exist while it shows: wire and set them up now.
  if (mode == 0) {
    wire("bt_fb", &PanelRegistro::goSocial);
    wire("bt_send", &PanelRegistro::regKesto);
    wire("bt_exit", &PanelRegistro::doClose);
    for (const char* n : {"nombre", "pais", "email"})
      if (TextField* f = field(n)) {
        f->setEditable(true);
        f->maxChars = 64;
      }
  } else if (mode == 1) {
    wire("bt_send2", &PanelRegistro::validateEmail);
    wire("bt_back", &PanelRegistro::goBack);
    wire("bt_exit2", &PanelRegistro::doClose);
    if (TextField* f = field("code")) {
      f->setEditable(true);
      // The same length that loop() demands before it shows Send.
      f->maxChars = kCodeLength;
    }
  } else {
    wire("bt_ok", &PanelRegistro::doClose);
  }
}

void PanelRegistro::showMode(unsigned m) {
  mode = m;
  // This goes first: it clears waiting_ and brings up the frame whose fields setTexts then fills.
  setUpPanel();
  setTexts();
}

void PanelRegistro::setTexts() {
  auto text = [this](const char* n, unsigned id) {
    if (TextField* f = field(n)) padre->textManager->setText(*f, padre->text(id), true);
  };
  // While waiting, the mode still names the frame from before, so its texts are not the ones to
  // set.
  if (waiting_) {
    text("labeWait", TextId::kPleaseWait);
    return;
  }
  switch (mode) {
    case 0:
      text("labelElige", TextId::kChooseRegistration);
      text("labelFB", TextId::kRegister);
      text("labeKesto", TextId::kRegisterWithStudio);
      text("labelNombre", TextId::kName);
      text("labelPais", TextId::kCountry);
      text("labelEmail", TextId::kEmail);
      text("label_send", TextId::kSend);
      text("label_exit", TextId::kClose);
      break;
    case 1:
      text("labelCode", TextId::kEnterValidationCode);
      text("label_send2", TextId::kSend);
      text("label_back", TextId::kBack);
      text("label_exit2", TextId::kClose);
      break;
    default:
      text("labelConectado", TextId::kRegistered);
      text("label_send3", TextId::kOk);
      break;
  }
}

// An incomplete form dims the label and its green shape to 0.3 and hides the button itself. The
// code must have its exact length, though whether it is right is left to validateEmail.
void PanelRegistro::loop() {
  if (waiting_ || !clip) return;
  auto setLook = [this](bool ready, const char* label, const char* green, const char* button) {
    for (const char* n : {label, green})
      if (DisplayObject* o = n ? part(n) : nullptr) o->alpha = ready ? 1.0 : 0.3;
    if (DisplayObject* b = part(button)) b->visible = ready;
  };
  if (mode == 0) {
    TextField *n = field("nombre"), *c = field("pais"), *e = field("email");
    const bool ready = n && c && e && !n->text().empty() && !c->text().empty() && !e->text().empty() &&
                       emailLooksValid(e->text());
    setLook(ready, "label_send", "botonVerde", "bt_send");
  } else if (mode == 1) {
    TextField* code = field("code");
    setLook(code && code->length() == kCodeLength, "label_send2", nullptr, "bt_send2");
  }
}

// The field being typed in loses the focus before its frame is replaced.
void PanelRegistro::showWaiting() {
  waiting_ = true;
  padre->platform.stage.setFocus(nullptr);
  clip->gotoAndStop(4);
  setTexts();
  // The answer may never come: after a while the waiting frame offers a way out.
  if (!waitClose_) {
    // The message dialog's red Close button, taken from its art.
    auto bt = std::make_unique<Clip>("bt_closeWait");
    auto dialog = padre->platform.clips.create("PanelRequest");
    for (const char* n : {"botonRojo", "bt_exit", "label_exit"}) {
      DisplayObject* o = dialog->findByName(n);
      if (!o || !o->parent()) continue;
      // The part passes from the dialog to this button's clip. The rest of the dialog is dropped
      // at the end of this block.
      auto own = o->parent()->removeChild(o);
      // The shift turns the dialog's coordinates into the clip's own: a part at 534, 880 ends at
      // its origin.
      own->x -= 534;
      own->y -= 880;
      own->visible = true;
      if (auto* t = dynamic_cast<TextField*>(own.get())) padre->textManager->setText(*t, padre->text(TextId::kClose), true);
      bt->addChild(std::move(own));
    }
    bt->mouseChildren = false;
    bt->x = padre->platform.stage.stageWidth() / 2;
    bt->y = 935 * clip->scaleY;
    bt->on(TouchType::Tap, [this](TouchEvent&) { doClose(); });
    waitClose_ = addChild(std::move(bt));
  }
  // Each wait starts with the button hidden and the full delay ahead, even if an earlier timer was
  // still running.
  waitClose_->visible = false;
  if (waitTimer_) padre->platform.scheduler.cancel(waitTimer_);
  waitTimer_ = padre->platform.scheduler.after(kWaitCloseMs, [this] {
    // Zero means that no timer is pending, so a spent one is not cancelled later.
    waitTimer_ = 0;
    if (waiting_ && waitClose_) waitClose_->visible = true;
  }, life());
}

void PanelRegistro::noticeLives(unsigned n) {
  padre->openRequest(replaceAll(padre->text(TextId::kLivesAdded), TextId::kLivesPlaceholder, std::to_string(n)));
}

// ---- the social network's way

void PanelRegistro::goSocial() {
  if (!padre->social || !padre->social->isSocial) return;
  if (!padre->hasNet) {
    padre->openRequest(padre->text(TextId::kNoInternet));
    return;
  }
  // Subscribed before the login starts, so that its event cannot be missed.
  padre->social->listen(GameEvents::FB_LOGGED, this, [this](const std::string&, GameEvents&) { doRegFB(); });
  padre->social->FBLogin();
}

void PanelRegistro::doRegFB() {
  // One login leads to one registration; a later login event must not start another.
  padre->social->stopListening(GameEvents::FB_LOGGED, this);
  PlayerData& p = *padre->playerData;
  // The social account takes over, so a profile held for an e-mail code is given up.
  p.dropHeld();
  padre->server->registerSocial(
      p.FBId(), lowercase(p.language()), p.getData(), [this](const std::string& reply) { finRegFB(reply); },
      [this](const std::string& why) { padre->dropError(why); }, life());
  showWaiting();
}

// A new account gets its code, its user and the gift lives. An existing one gets no gift; its
// profile is loaded from the server instead, with replaceMode set before the load begins.
void PanelRegistro::finRegFB(const std::string& reply) {
  Registration r = readRegistration(reply);
  if (!r.ok) return;  // the waiting frame stays, with its way out
  PlayerData& p = *padre->playerData;
  if (r.code != protocol::kExistingAccount) {
    p.validationCode(r.code);
    p.KestoId(r.user);
    p.add(PlayerData::Count::Lives, kSocialLives);  // in the profile before it is saved
    p.save(SaveMoment::AccountConfirmed);
    showMode(2);
    noticeLives(kSocialLives);
  } else {
    showMode(2);
    p.replaceMode = true;
    p.loadServerData();
    padre->openRequest(padre->text(TextId::kWelcomeBack));
  }
}

// ---- the e-mail's way

void PanelRegistro::regKesto() {
  if (!padre->hasNet) {
    padre->openRequest(padre->text(TextId::kNoInternet));
    return;
  }
  TextField *n = field("nombre"), *c = field("pais"), *e = field("email");
  if (!n || !c || !e) return;
  PlayerData& p = *padre->playerData;
  const std::string email = e->text();
  p.dropHeld();  // a new sign-up replaces an account held from an earlier one
  // The typed texts go to the server as form values only.
  padre->server->registerEmail(
      n->text(), email, c->text(), lowercase(p.language()), [this](const std::string& reply) { finRegKesto(reply); },
      [this](const std::string& why) { padre->dropError(why); }, life());
  // The address is taken on at once, but the earlier one is kept: finRegKesto puts it back if the
  // address turns out to belong to an existing account, which is then looked up by emailSent_.
  emailBefore_ = p.email();
  emailSent_ = email;
  p.email(email);
  showWaiting();
}

// A new account moves on to the code frame straight away, while an existing one must first have
// its profile fetched. An unusable reply leaves the waiting frame up.
void PanelRegistro::finRegKesto(const std::string& reply) {
  Registration r = readRegistration(reply);
  if (!r.ok) return;
  PlayerData& p = *padre->playerData;
  if (r.code != protocol::kExistingAccount) {
    p.validationCode(r.code);
    p.KestoId(r.user);
    p.save(SaveMoment::EmailRegistered);
    showMode(1);
  } else {
    // Typing an address proves nothing: the account's profile is held aside until the player
    // types the code the server mails to that address, and the address is not the player's
    // until then, so no save of this profile goes out under it.
    p.email(emailBefore_);
    // Subscribed before the request, and dropped again in finLoadPrevious, so one answer is
    // handled once.
    p.listen(GameEvents::SERVER_RESPONSE, this, [this](const std::string&, GameEvents&) { finLoadPrevious(); });
    p.holdServerData(emailSent_);
  }
}

void PanelRegistro::finLoadPrevious() {
  padre->playerData->stopListening(GameEvents::SERVER_RESPONSE, this);
  showMode(1);
}

// Upper and lower case count as equal. A held account's code is the one asked for as long as there
// is such an account. An empty stored code matches nothing, so an empty field cannot pass for a
// profile without a code.
void PanelRegistro::validateEmail() {
  TextField* code = field("code");
  PlayerData& p = *padre->playerData;
  if (!code) return;
  auto matches = [&](const std::string& stored) { return !stored.empty() && uppercase(code->text()) == uppercase(stored); };
  if (!matches(p.hasHeld() ? p.heldValidationCode() : p.validationCode())) {
    padre->openRequest(padre->text(TextId::kWrongCode));
    return;
  }
  if (p.hasHeld()) {
    // Read while the profile is still held, before applyHeld makes it the player's.
    const bool confirmed = p.heldValidated();
    p.applyHeld();
    // An account confirmed earlier is welcomed back without gift lives. An unconfirmed one goes on
    // below and is confirmed like a new one.
    if (confirmed) {
      p.save(SaveMoment::AccountConfirmed);
      showMode(2);
      padre->openRequest(padre->text(TextId::kWelcomeBack));
      return;
    }
  }
  const bool already = p.validated();
  p.validated(true);
  // The gift comes with the first confirmation only, and before the save, so that the saved
  // profile includes it.
  if (!already) p.add(PlayerData::Count::Lives, kEmailLives);
  p.save(SaveMoment::AccountConfirmed);
  showMode(2);
  if (!already) noticeLives(kEmailLives);
}

// Shows the form whatever setMode would choose. A held account stays held until a new sign-up
// drops it.
void PanelRegistro::goBack() { showMode(0); }

// Serves every frame's way out, the waiting one included. The flag makes a second tap harmless,
// and the frame handler is removed so that loop() leaves the departing art alone.
void PanelRegistro::doClose() {
  if (closed_) return;
  closed_ = true;
  enterFrame = nullptr;
  padre->platform.stage.setFocus(nullptr);
  if (padre->panelRegistro == this) padre->panelRegistro = nullptr;
  padre->kill(this, true);
}

}  // namespace gq
