/*
 * Builds the scores page once it is on the stage and fills it in one of two ways. Without a social
 * id, the saved scores are written as text at once. With one, the screen asks for the friends'
 * scores and waits for one of two events, which brings either the rows or a notice. The rows go
 * into a masked list whose top, py, and window height, altoMascara, are set while it is built;
 * scroll() later moves the list by those same two values.
 */
#include "display/Ranking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "engine/LocalScore.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "util/Collation.h"

namespace gq {

Ranking::Ranking(Gemquad* owner) : padre(owner), rootLife_(owner->life()) { name = "panelRanking"; }

// The life token is tested first because padre is a plain pointer and may not be read once the
// root is gone. The two listeners hold this screen's address, so they have to be dropped before it
// goes.
Ranking::~Ranking() {
  if (rootLife_.expired() || !padre->localScore) return;
  padre->localScore->stopListening(GameEvents::FB_FRIENDS, this);
  padre->localScore->stopListening(GameEvents::FB_NOFRIENDS, this);
}

// The length is fixed by kKept and not by the input: places without a score are filled with zeros.
// A single score of 1500 gives "1.- 0000001500", then "2.- 0000000000" and so on. The scores keep
// the order they come in; nothing is sorted here.
std::string Ranking::localLines(const std::vector<std::uint32_t>& scores) {
  std::string out;
  for (std::size_t i = 0; i < LocalScore::kKept; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%zu.- %010u\n", i + 1, i < scores.size() ? scores[i] : 0u);
    out += line;
  }
  return out;
}

// Reading by stream skips runs of blanks, so "Ana  Maria Lopez" gives "Ana Maria". An empty name
// gives an empty string.
std::string Ranking::shortName(const std::string& name) {
  std::istringstream in(name);
  std::string a, b;
  in >> a >> b;
  return b.empty() ? a : a + " " + b;
}

// The flag keeps a second arrival on the stage from building the page and adding its listeners
// again.
void Ranking::addedToStage() {
  if (built_) return;
  built_ = true;
  Stage& stage = padre->platform.stage;
  auto made = padre->platform.clips.create("PanelRanking");
  // Both axes take the width's ratio, so the art keeps its proportions: a stage 1536 wide gives a
  // scale of 2.
  made->scaleX = made->scaleY = stage.stageWidth() / kArtW;
  art = addChild(std::move(made));
  auto text = [this](const char* n, const std::string& t) {
    if (auto* f = dynamic_cast<TextField*>(part(n))) padre->textManager->setText(*f, t, false);
  };
  text("label", padre->text(TextId::kFriendsScore));
  text("label_invite", padre->text(TextId::kClose));
  if (DisplayObject* ok = part("bt_ok")) {
    ok->mouseChildren = false;
    ok->on(TouchType::Tap, [this](TouchEvent&) { doClose(); });
  }
  for (auto [n, dir] : {std::pair{"bt_mas", 1}, std::pair{"bt_menos", -1}}) {
    DisplayObject* b = part(n);
    if (!b) continue;
    // Both arrows start hidden. showFriends() brings up the lower one if the rows overrun the
    // window, and scroll() switches the two from then on.
    b->visible = false;
    b->mouseChildren = false;
    // Held down, the list scrolls at every frame; letting go anywhere stops it.
    b->on(TouchType::Down, [this, d = dir](TouchEvent&) {
      // The direction is kept as a copy because the loop's pair is gone by the time of a press.
      // The test asks the stage and not the button, so a finger that slides off the arrow keeps
      // the list moving.
      enterFrame = [this, d] {
        if (!padre->platform.stage.touching()) {
          enterFrame = nullptr;
          return;
        }
        scroll(d);
      };
    });
  }
  // Without a social id there is nobody to ask for, so no listener is added and no request is
  // made.
  if (padre->playerData->FBId().empty()) {
    showLocal();
    return;
  }
  if (DisplayObject* m = part("label_mensaje")) m->visible = false;  // the friends' rows take its place
  // Both listeners are in place before the request, so that an answer given during the call itself
  // is not missed. The "loading" part stays up until one of them hides it.
  padre->localScore->listen(GameEvents::FB_FRIENDS, this, [this](const std::string&, GameEvents&) { showFriends(); });
  padre->localScore->listen(GameEvents::FB_NOFRIENDS, this, [this](const std::string&, GameEvents&) { showNoFriends(); });
  padre->localScore->getFriendsScore();
}

void Ranking::showLocal() {
  if (DisplayObject* l = part("loading")) l->visible = false;
  if (auto* f = dynamic_cast<TextField*>(part("label"))) padre->textManager->setText(*f, padre->text(TextId::kYourBestScores), false);
  if (auto* m = dynamic_cast<TextField*>(part("label_mensaje"))) {
    // The box fits the ten lines; it is centred across the page, its top 50 above the place
    // that would centre it down the page.
    m->multiline = true;
    m->wordWrap = false;
    m->autoSize = AutoSize::Center;
    // The text is set before the box is measured, since the automatic size follows from it. A box
    // 400 wide at scale 1 then lands at x = (768 - 400) / 2 = 184.
    m->setText(localLines(padre->playerData->localScore()));
    m->x = (kArtW - m->boxWidth() * m->scaleX) / 2;
    m->y = (kArtH - m->boxHeight() * m->scaleY) / 2 - 50;
  }
}

// The notice goes into the title, because addedToStage() has already hidden the message field on
// this path.
void Ranking::showNoFriends() {
  if (DisplayObject* l = part("loading")) l->visible = false;
  if (auto* f = dynamic_cast<TextField*>(part("label"))) padre->textManager->setText(*f, padre->text(TextId::kNoFriendsPlaying), false);
}

void Ranking::showFriends() {
  if (DisplayObject* l = part("loading")) l->visible = false;
  if (DisplayObject* m = part("label_mensaje")) m->visible = false;
  // This is a copy, so sorting it leaves the order held by localScore alone. The sort is stable:
  // friends whose names compare equal stay in the order received.
  auto rows = padre->localScore->getScores();
  std::stable_sort(rows.begin(), rows.end(),
                   [](const LocalScore::Friend& a, const LocalScore::Friend& b) { return readsBefore(a.name, b.name); });
  // The window lies between the scroll buttons; the list's left edge is the local list's.
  DisplayObject* up = part("bt_menos");
  DisplayObject* down = part("bt_mas");
  DisplayObject* mensaje = part("label_mensaje");
  // The 45 units keep the rows clear of the arrows: arrows at 300 and 900 leave a window from 345
  // to 855, which is 510 high. If an arrow is missing from the art, 300 or 900 serves as that
  // edge.
  const double top = up ? up->y + 45 : 300;
  const double bottom = down ? down->y - 45 : 900;
  py = top;
  altoMascara = std::max(0.0, bottom - top);
  auto window = std::make_unique<Shape>("friendsWindow");
  window->rect(0, top, kArtW, altoMascara, Color{0, 0, 0});
  auto holder = std::make_unique<DisplayObject>("friends");
  // Rows sit 50 into the list; the list is placed so that they are centred on the panel.
  const double rowW = [&] {
    // One row is made only to be measured and is dropped at the end of the lambda; 600 stands in
    // if it reports no width.
    auto probe = padre->platform.clips.create("ItemFriend");
    Rect b = probe->getBounds(probe.get());
    return b.w > 0 ? b.w : 600.0;
  }();
  // A row 600 wide puts the list at 34, and the row's own 50 brings it to 84, which leaves 84 free
  // on both sides.
  holder->x = (kArtW - rowW) / 2 - 50;
  (void)mensaje;
  holder->y = py;
  double rowH = 110;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto item = padre->platform.clips.create("ItemFriend");
    item->name = "friend" + std::to_string(i);
    // The first row sets the pitch for the whole list. One that is 100 high gives 108, so the rows
    // start at 10, 118, 226 and so on.
    if (i == 0) {
      Rect b = item->getBounds(item.get());
      if (b.h > 0) rowH = b.h + 8;
    }
    item->x = 50;
    item->y = static_cast<double>(i) * rowH + 10;
    const auto& r = rows[i];
    if (auto* t = dynamic_cast<TextField*>(item->findByName("puntos")))
      padre->textManager->setText(*t, std::to_string(r.points) + " " + padre->text(TextId::kLevel) + " " + std::to_string(r.level),
                                  false);
    if (auto* t = dynamic_cast<TextField*>(item->findByName("nombre"))) padre->textManager->setText(*t, shortName(r.name), false);
    DisplayObject* photo = item->findByName("photo");
    if (photo && !r.pic.empty()) {
      const std::string key = "friend:" + r.pic;
      // The picture may arrive after its row has gone. The photo's own token is therefore tested
      // before the pointer is used, apart from this screen's token, which is handed to the loader.
      LifeToken alive = photo->life();
      padre->platform.http.loadPicture(
          r.pic,
          [this, photo, key, alive](const std::string& bytes) {
            if (alive.expired()) return;
            padre->platform.clips.setPicture(key, bytes);
            auto pic = std::make_unique<Bitmap>("picture");
            pic->texture = key;
            pic->bounds = {0, 0, 100, 100};
            photo->addChild(std::move(pic));
          },
          [](const std::string&) {}, life());  // a picture that fails leaves its row without one
    }
    holder->addChild(std::move(item));
  }
  // List and window are both children of the art, so the mask's rectangle and the list's position
  // are in the same units.
  list = art->addChild(std::move(holder));
  DisplayObject* mask = art->addChild(std::move(window));
  list->setMask(mask);
  // With a pitch of 108 and a window of 600, five rows need 550 and the arrow stays hidden, while
  // six need 658 and bring it up.
  if (static_cast<double>(rows.size()) * rowH + 10 > altoMascara && down) down->visible = true;
}

// Moves the list one step, keeping its top between lowest and py. An arrow is hidden by the call
// after the one that reached its end, when there is nothing left to move. Until showFriends() has
// run there is no list and the call does nothing.
void Ranking::scroll(int direction) {
  if (!list) return;
  DisplayObject* up = part("bt_menos");
  DisplayObject* down = part("bt_mas");
  // Measured in the list's own units, so the height does not change as the list moves.
  const Rect lb = list->getBounds(list);
  const double listH = lb.y + lb.h + 10;
  // This is the top at which the list's end meets the window's end. With py 300, a list of 658 and
  // a window of 600 it is 242: five steps of 10 reach 250, and the sixth is cut to 242.
  const double lowest = py - listH + altoMascara;
  if (direction > 0) {
    if (list->y > lowest)
      list->y = std::max(lowest, list->y - kStep);
    else if (down)
      down->visible = false;
    if (list->y < py && up && !up->visible) up->visible = true;
  } else {
    if (list->y < py)
      list->y = std::min(py, list->y + kStep);
    else if (up)
      up->visible = false;
    if (list->y > lowest && down && !down->visible) down->visible = true;
  }
}

// The flag lets a second tap pass without effect. The frame handler is cleared so that a held
// arrow stops scrolling, and the root's pointer is cleared only if it still names this screen,
// before the screen is handed over to be killed.
void Ranking::doClose() {
  if (closed_) return;
  closed_ = true;
  enterFrame = nullptr;
  if (padre->panelRanking == this) padre->panelRanking = nullptr;
  padre->kill(this);
}

}  // namespace gq
