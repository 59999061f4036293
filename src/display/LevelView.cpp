/*
 * Shows level progress on the board and leads the player through the levels gained. During the end
 * panel's count-up, updateScoreBar redraws the bar and sends stars into it. showInfoLevel then
 * puts the level-up panel in place of the end panel and grants the reward; Ok and Share both end
 * in clearLevelUp, which raises the next level if one was gained and tries showInfoLevel again.
 * The panel and stars are children of the board, and only raw pointers are kept here.
 */
#include "display/LevelView.h"

#include <algorithm>
#include <cmath>

#include "Gemquad.h"
#include "data/Experience.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/FadeAway.h"
#include "display/GenericRequest.h"
#include "display/Panel.h"
#include "display/PanelFin.h"
#include "engine/RewardActions.h"
#include "engine/Social.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace gq {

// Unlike updateScoreBar, this leaves starsCounter alone, so the redraw sends no star.
void LevelView::updateScoreBarLevel() {
  drawLevelBar();
  board_.padre->playerData->save(SaveMoment::LevelUpClosed);
}

void LevelView::updateScoreBar() {
  drawLevelBar();
  if (board_.panelFin && board_.panelFin->visible) {
    // Counts only while the end panel is visible. Over ten updates, stars fly at the 5th and 10th,
    // and the pulse joins the 10th.
    ++starsCounter;
    if (starsCounter % 5 == 0) flyStar();
    if (starsCounter % 10 == 0) pulseLevelBar();
  }
}

void LevelView::drawLevelBar() {
  Clip* bar = board_.scoreBar_;
  if (!bar) return;
  const Levels::Progress p = board_.levels.progress();
  // The rule's 137 units are the fill's whole width in the art, whatever it measures: the fill
  // shows the share of the level done, full at 100 % and beyond it past 100 %.
  if (auto* fill = bar->findByName("progressBar")) fill->scaleX = p.size > 0 ? p.within / p.size : 0;
  // Rounded down, so 100% appears only once the level is really full: 39.9 of 40 gives 99%. A size
  // of 0 shows 0% instead of dividing by it.
  if (auto* pct = dynamic_cast<TextField*>(bar->findByName("percent")))
    pct->setText(std::to_string(static_cast<long long>(std::floor(p.size > 0 ? 100 * p.within / p.size : 0))) + "%");
  if (auto* lvl = dynamic_cast<TextField*>(bar->findByName("level")))
    lvl->setText(std::to_string(board_.padre->playerData->level()));
}

// A star from the middle of the screen into the level bar.
void LevelView::flyStar() {
  Gemquad& root = *board_.padre;
  Stage& stage = root.platform.stage;
  auto star = root.platform.clips.create("ExperienceStar");
  star->name = "experienceStar";
  star->x = stage.stageWidth() / 2;
  // The offset of 100 follows the stage's height: it is 100 at Stage::kHeight and 200 at twice
  // that.
  star->y = stage.stageHeight() / 2 - 100 * (stage.stageHeight() / Stage::kHeight);
  star->scaleX = star->scaleY = 0.6;
  star->alpha = 0;
  // With both flags off, the star does not take taps meant for what lies under it.
  star->mouseEnabled = false;
  star->mouseChildren = false;
  DisplayObject* raw = board_.addChild(std::move(star));
  TweenOptions o;
  o.ease = Ease::cubicInOut();
  o.onComplete = [this, raw] { killStar(raw); };
  root.platform.tweens.to(*raw,
                          {{Prop::X, stage.stageWidth() / 2},
                           {Prop::Y, 30.0},
                           {Prop::Alpha, 1.0},
                           {Prop::Rotation, 350.0},
                           {Prop::ScaleX, 0.1},
                           {Prop::ScaleY, 0.1}},
                          0.5, o);
  root.playFX(Gemquad::kFxDing);
}

// Runs from the star's own tween, hence the deferred deletion; the contains check skips a star
// that has already left the board.
void LevelView::killStar(DisplayObject* star) {
  if (star && board_.contains(star)) board_.padre->platform.scheduler.deleteLater(board_.removeChild(star));
}

void LevelView::pulseLevelBar() {
  DisplayObject* bar = board_.scoreBar_ ? board_.scoreBar_->findByName("levelBar") : nullptr;
  if (!bar) return;
  Tweens& tw = board_.padre->platform.tweens;
  // A pulse cut off halfway would leave the bar at, say, 1.1, and the new one would swing back to
  // that size. Stopping it and resetting to 1 keeps the resting size fixed.
  tw.killTweensOf(*bar);
  bar->scaleX = bar->scaleY = 1;
  TweenOptions o;
  o.delay = 0.2;
  o.ease = Ease::cubicInOut();
  // One repeat with yoyo is the way back: 0.2 s up to 1.2, then 0.2 s down to 1.
  o.repeat = 1;
  o.yoyo = true;
  tw.to(*bar, {{Prop::ScaleX, 1.2}, {Prop::ScaleY, 1.2}}, 0.2, o);
}

// Does nothing unless changedLevel is set. The end panel hidden here is shown again by
// clearLevelUp.
void LevelView::showInfoLevel() {
  if (!board_.levels.changedLevel) return;
  Gemquad& root = *board_.padre;
  Stage& stage = root.platform.stage;
  if (board_.panelFin) board_.panelFin->visible = false;
  auto art = root.platform.clips.create("PanelLevel");
  art->name = "levelUp";
  art->scaleX = art->scaleY = stage.stageWidth() / kLevelArtW;
  art->x = stage.stageWidth() / 2;
  art->y = stage.stageHeight() / 2;
  const unsigned level = root.playerData->level();
  // The line's place is read before setTexts moves it. Later calls to setTexts start from this
  // value, so the message does not drift with each new text.
  msgTop_ = 0;
  if (DisplayObject* info = art->findByName("info"))
    if (auto* msg = dynamic_cast<TextField*>(info->findByName("msg"))) {
      msg->format.align = TextAlign::Left;
      msg->autoSize = AutoSize::Left;
      msgTop_ = msg->y;
    }
  // levelUp must be set before setTexts, which returns at once without it.
  levelUp = board_.addChild(std::move(art));
  setTexts();
  Clip* panel = levelUp;
  // Levels count from 1 and the experience tables are asked from 0: level 5 looks up 4, here and
  // for the message in setTexts.
  if (auto* icon = dynamic_cast<Clip*>(panel->findByName("rewardIcon")))
    icon->gotoAndStop(static_cast<int>(root.experience->getIcon(level - 1)));
  onTap(panel->findByName("bt_ok"), [this] { clearLevelUp(); });
  onTap(panel->findByName("bt_share"), [this] { shareOnFace(); });
  // Sharing needs the social network, and a player known to it.
  if (root.playerData->FBId().empty() || !root.social || !root.social->isSocial) {
    for (const char* part : {"bt_share", "botonFace", "labelShare"})
      if (auto* o = panel->findByName(part)) o->visible = false;
    // Alone, Ok stands in the middle of the panel.
    if (auto* ok = panel->findByName("bt_ok")) {
      // Moves the button's middle to the panel's x origin: a middle at 150 gives dx = -150.
      const double dx = -ok->getBounds(panel).center().x;
      ok->x += dx;
      // A label inside the button has already moved with it; a second shift would push it off
      // centre.
      if (auto* label = panel->findByName("labelOK"); label && !ok->contains(label)) label->x += dx;
    }
  }
  // The panel's ribbon, with its title, lies over the board's frame, so that no row of tiles
  // peeks above it.
  const Rect board = board_.boardOnStage();
  // The title is measured on the stage, so the panel must already be a child of the board. With
  // the board at y 200, 500 high, and the title's top at 260, the shift is 200 - 10 - 260 = -70,
  // which puts the top at 190.
  if (auto* title = levelUp->findByName("label"); title && board.h > 0)
    levelUp->y += board.y - kOverFrame * board.h - title->getBounds(&stage).y;
  // The reward is granted as the panel opens, whichever button closes it, and before the end
  // panel's prizes are set up.
  root.rewards->upgradeLevel();
  if (board_.panelFin) board_.panelFin->setUpPrizes();
  root.playFX(Gemquad::kFxLevelUp);
}

void LevelView::setTexts() {
  if (!levelUp) return;
  Gemquad& root = *board_.padre;
  const unsigned level = root.playerData->level();
  auto text = [&](const char* part, const std::string& t) {
    if (auto* f = dynamic_cast<TextField*>(levelUp->findByName(part))) root.textManager->setText(*f, t);
  };
  text("label", root.text(TextId::kLevel) + " " + std::to_string(level));
  if (DisplayObject* info = levelUp->findByName("info"))
    if (auto* msg = dynamic_cast<TextField*>(info->findByName("msg"))) {
      // The message's middle stays where the art puts the line, whatever its length.
      root.textManager->setText(*msg, root.text(root.experience->getMessage(level - 1)));
      // With a line at 100 and a text 40 high, y becomes 80.
      msg->y = msgTop_ - msg->textHeight() / 2;
    }
  text("labelShare", root.text(TextId::kShare));
  text("labelOK", root.text(TextId::kOk));
}

void LevelView::clearLevelUp() {
  if (levelUp) {
    fadeAway(board_.padre->platform, levelUp);
    if (board_.contains(levelUp)) board_.padre->platform.scheduler.deleteLater(board_.removeChild(levelUp));
    levelUp = nullptr;
  }
  Levels& levels = board_.levels;
  // Cleared before the next level is looked at, so that a flag set while raising it survives to
  // open the next panel.
  levels.changedLevel = false;
  if (board_.panelFin) board_.panelFin->visible = true;
  // Each pass raises one level. The end panel made visible just above is hidden again if
  // showInfoLevel opens another level-up panel.
  if (levels.levelGained()) {
    levels.raiseLevel();
    updateScoreBarLevel();
    showInfoLevel();
  } else {
    updateScoreBarLevel();
  }
}

void LevelView::shareOnFace() {
  Gemquad& root = *board_.padre;
  const std::string level = std::to_string(root.playerData->level());
  if (root.social && root.social->isSocial)
    root.social->useFBGrafh(Social::kGraphFeed, {{Social::kPostMessage, root.text(TextId::kReachedLevel) + level},
                                                 {Social::kPostPicture, root.platform.settings.iconPictureUrl},
                                                 {Social::kPostLink, root.platform.settings.socialPageUrl},
                                                 {Social::kPostName, root.text(TextId::kPlayingGemquad)},
                                                 {Social::kPostCaption, root.text(TextId::kTryToDefeatMe)},
                                                 {Social::kPostDescription, root.text(TextId::kGameDescription)},
                                                 {Social::kPostAccessToken, root.social->FBToken()}});
  // Sharing closes the panel just as Ok does, whether or not a post went out.
  clearLevelUp();
}

}  // namespace gq
