// Every caption of every screen, in each of the nine languages, set as its screen sets it: no
// letter is left without a face to draw it, and a caption fits its box (shrinking when it must)
// and, when it stands on a button, the button.

#include <gtest/gtest.h>

#include <optional>

#include "Fixture.h"
#include "data/Language.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "runtime/sdl/SdlText.h"

namespace gq {
namespace {

// One caption as a screen sets it: the clip it belongs to, the name of its text field, the text
// and how it is set. A field can appear more than once, with each text it may carry.
struct Caption {
  const char* asset;
  const char* field;
  unsigned id;
  const char* suffix;  // what the screen joins to the text (a number, a countdown)
  bool keepFormat;     // the registration panel and the store keep their designed face
};

// As the screens set them.
const Caption kCaptions[] = {
    {"MainMenu", "jugar", TextId::kPlay, "", false},
    {"MainMenu", "como", TextId::kHowToPlay, "", false},
    {"MainMenu", "label_buy", TextId::kBuy, "", false},
    {"MainMenu", "labelPlay", TextId::kPlay, "", false},
    {"MainMenu", "labelPlay", TextId::kNewLifeIn, "03:28", false},
    {"MainMenu", "labelNoLives", TextId::kNoLives, "", false},
    {"MainMenu", "labelUse", TextId::kUse, "", false},
    {"PanelFinal", "labelPlay", TextId::kPlayAgain, "", false},
    {"PanelFinal", "labelPlay", TextId::kNewLifeIn, "12:34", false},
    {"PanelFinal", "label_buy", TextId::kBuy, "", false},
    {"PanelFinal", "label", TextId::kYourScore, "", false},
    {"PanelFinal", "labelNoLives", TextId::kNoLives, "", false},
    {"PanelFinal", "labelUse", TextId::kUse, "", false},
    {"PauseMenu", "label_inPause", TextId::kGamePaused, "", false},
    {"PauseMenu", "label_continue", TextId::kResume, "", false},
    {"PauseMenu", "label_exit", TextId::kMenu, "", false},
    {"PanelIdioma", "label_exit", TextId::kClose, "", false},
    {"PanelRequest", "label_buy", TextId::kOk, "", false},
    {"PanelRequest", "label_exit", TextId::kClose, "", false},
    {"PanelCompraItems", "label_buy", TextId::kBuy, "", false},
    {"PanelCompraItems", "label_exit", TextId::kClose, "", false},
    {"PanelCompraItems", "labelTienes", TextId::kYouHave, "1250", false},
    {"PanelBuyKesto", "labelMarket", TextId::kMarket, "", true},
    {"PanelBuyKesto", "label_send", TextId::kBuy, "", true},
    {"PanelBuyKesto", "label_exit2", TextId::kClose, "", true},
    {"PanelKesto", "labeWait", TextId::kPleaseWait, "", true},
    {"PanelKesto", "labelElige", TextId::kChooseRegistration, "", true},
    {"PanelKesto", "labelFB", TextId::kRegister, "", true},
    {"PanelKesto", "labeKesto", TextId::kRegisterWithStudio, "", true},
    {"PanelKesto", "labelNombre", TextId::kName, "", true},
    {"PanelKesto", "labelPais", TextId::kCountry, "", true},
    {"PanelKesto", "labelEmail", TextId::kEmail, "", true},
    {"PanelKesto", "label_send", TextId::kSend, "", true},
    {"PanelKesto", "label_exit", TextId::kClose, "", true},
    {"PanelKesto", "labelCode", TextId::kEnterValidationCode, "", true},
    {"PanelKesto", "label_send2", TextId::kSend, "", true},
    {"PanelKesto", "label_back", TextId::kBack, "", true},
    {"PanelKesto", "label_exit2", TextId::kClose, "", true},
    {"PanelKesto", "labelConectado", TextId::kRegistered, "", true},
    {"PanelKesto", "label_send3", TextId::kOk, "", true},
    {"PanelLevel", "labelOK", TextId::kOk, "", false},
    {"PanelLevel", "labelShare", TextId::kShare, "", false},
    {"PanelLevel", "label", TextId::kLevel, " 12", false},
    {"PanelRanking", "label", TextId::kFriendsScore, "", false},
    {"PanelRanking", "label", TextId::kYourBestScores, "", false},
    {"PanelRanking", "label_invite", TextId::kClose, "", false},
    {"OtherGames", "label_exit", TextId::kClose, " 10", false},
};

// The named part, showing each frame of each clip in turn until it is there.
DisplayObject* reveal(Clip& root, const std::string& name) {
  // Parts on the frame already shown are found without moving anything.
  if (DisplayObject* o = root.findByName(name)) return o;
  std::vector<Clip*> framed;
  // Gathers the clips with more than one frame that hang under the root as it stands, before any
  // of them is moved.
  std::function<void(DisplayObject&)> walk = [&](DisplayObject& o) {
    if (auto* c = dynamic_cast<Clip*>(&o); c && c->totalFrames() > 1) framed.push_back(c);
    for (std::size_t i = 0; i < o.numChildren(); ++i) walk(*o.childAt(i));
  };
  walk(root);
  for (Clip* c : framed)
    for (unsigned f = 1; f <= c->totalFrames(); ++f) {
      // The clip is left on the frame where the part was found, since the part is wanted there.
      // Clips tried in vain stay on their last frame, so the art is changed by the search and
      // shouldn't be reused for another caption.
      c->gotoAndStop(f);
      if (DisplayObject* o = root.findByName(name)) return o;
    }
  return nullptr;
}

// The picture of a button, without its captions, in the art's space.
std::optional<Rect> picture(const DisplayObject& o, const DisplayObject& space) {
  // Text is left out so that a long caption can't widen the button it is measured against.
  if (dynamic_cast<const TextField*>(&o)) return std::nullopt;
  std::optional<Rect> out;
  // Only childless parts are measured. A container's own bounds would include its captions, so it
  // counts through its children instead. Parts with no width are skipped.
  if (o.numChildren() == 0 && o.getBounds(&space).w > 0) out = o.getBounds(&space);
  for (std::size_t i = 0; i < o.numChildren(); ++i)
    if (auto r = picture(*o.childAt(i), space)) {
      if (!out) out = r;
      // Grows the rectangle to cover both. For (0, 0, 10, 10) and (5, 5, 20, 10) the edges run
      // from 0 to 25 and from 0 to 15, giving (0, 0, 25, 15).
      const double x0 = std::min(out->x, r->x), y0 = std::min(out->y, r->y);
      out = Rect{x0, y0, std::max(out->x + out->w, r->x + r->w) - x0, std::max(out->y + out->h, r->y + r->h) - y0};
    }
  return out;
}

// The smallest button picture under the caption's middle, if any.
std::optional<Rect> buttonUnder(const DisplayObject& o, const Point& mid, const DisplayObject& space) {
  std::optional<Rect> best;
  // Buttons are known by a name beginning with "bt_"; one counts only if its picture contains the
  // point, edges included.
  if (o.name.rfind("bt_", 0) == 0)
    if (auto r = picture(o, space); r && mid.x >= r->x && mid.x <= r->x + r->w && mid.y >= r->y && mid.y <= r->y + r->h)
      best = r;
  for (std::size_t i = 0; i < o.numChildren(); ++i)
    if (auto r = buttonUnder(*o.childAt(i), mid, space); r && (!best || r->w * r->h < best->w * best->h)) best = r;
  return best;
}

struct ReadableText : ::testing::Test {
  test::Game g;
  SdlText text;
  // The real text engine is set before a test creates any art, so that widths, heights and missing
  // letters are measured with actual fonts.
  void SetUp() override { g.clips.setTextEngine(&text); }
  // The language is changed both in the profile and in the language data, so the two agree when
  // the texts are read and set.
  void speak(const std::string& code) {
    g.root->playerData->language(code);
    g.root->langData->language(code);
  }
};

TEST_F(ReadableText, EveryCaptionInEveryLanguageHasEveryLetterAndFitsItsBoxAndItsButton) {
  int checked = 0;
  for (auto code : Language::codes) {
    speak(std::string(code));
    for (const Caption& c : kCaptions) {
      SCOPED_TRACE(std::string(code) + " " + c.asset + "." + c.field + " #" + std::to_string(c.id));
      // New art for each caption: the frame changed by reveal() and the size or format set for the
      // previous text must not carry over.
      auto art = g.clips.create(c.asset);
      auto* field = dynamic_cast<TextField*>(reveal(*art, c.field));
      ASSERT_NE(field, nullptr);
      // Goes through the text manager, as the screens do, so its choice of face and the shrinking
      // are part of what is tested.
      g.root->textManager->setText(*field, g.root->text(c.id) + c.suffix, c.keepFormat);
      EXPECT_EQ(field->missingGlyphs(), 0) << field->format.font << ": " << field->text();
      // The gutter lies on both sides, so a box 100 wide has 100 - 2 × kGutter for the text.
      const double innerW = field->boxWidth() - 2 * TextField::kGutter;
      const double innerH = field->boxHeight() - 2 * TextField::kGutter;
      // Wrapped text breaks at the width and grows downwards, so its height is what can overflow;
      // a single line can only run over sideways. Half a unit is allowed for rounding.
      if (field->wordWrap)
        EXPECT_LE(field->textHeight(), innerH + 0.5) << field->text() << " at " << field->shownSize();
      else
        EXPECT_LE(field->textWidth(), innerW + 0.5) << field->text() << " at " << field->shownSize();
      // The smaller of the two, so that a caption designed below the readable size isn't required
      // to be larger than its design.
      EXPECT_GE(field->shownSize(), std::min(field->format.size, TextField::kMinReadable));
      // Takes points from the field's own space to the art's: out through the field's world matrix
      // and back in through the inverse of the art's. buttonUnder() measures in that same space.
      const Affine m = art->worldMatrix().inverse() * field->worldMatrix();
      const double ink = std::min(field->textWidth(), field->boxWidth());
      const Point mid = m.apply({field->boxWidth() / 2, field->boxHeight() / 2});
      // A caption with no button under its middle has only its box to fit, and this part is passed
      // over.
      if (auto button = buttonUnder(*art, mid, *art)) {
        // The text is centred in its box: its ink spans the middle ± half its width.
        const double left = m.apply({(field->boxWidth() - ink) / 2, 0}).x;
        const double right = m.apply({(field->boxWidth() + ink) / 2, 0}).x;
        EXPECT_GE(left, button->x - 0.5) << field->text();
        EXPECT_LE(right, button->x + button->w + 0.5) << field->text();
      }
      ++checked;
    }
  }
  // Proves that the loops went through the full list in nine languages; a shorter list of
  // languages would otherwise pass unnoticed.
  EXPECT_EQ(checked, 9 * static_cast<int>(std::size(kCaptions)));
}

TEST_F(ReadableText, ACaptionTooLongForItsBoxShrinksAboutItsMiddleButNotBelowAReadableSize) {
  auto art = g.clips.create("PauseMenu");
  auto* field = dynamic_cast<TextField*>(art->findByName("label_continue"));
  ASSERT_NE(field, nullptr);
  const double designed = field->format.size;
  field->setText("Resume");
  // A text that fits keeps the designed size and starts right at the gutter.
  EXPECT_DOUBLE_EQ(field->shownSize(), designed);
  EXPECT_DOUBLE_EQ(field->textTop(), TextField::kGutter);
  field->setText("Resume the game");
  EXPECT_LT(field->shownSize(), designed);
  EXPECT_LE(field->textWidth(), field->boxWidth() - 2 * TextField::kGutter + 0.5);
  // The shrunk line is less tall, and being centred on the same middle it starts lower than the
  // gutter.
  EXPECT_GT(field->textTop(), TextField::kGutter);
  // Far too long: it stops at the readable floor and no further.
  field->setText("Resume the game now, right now, this very moment, please");
  // Two limits apply, and the higher one holds: the readable size, and a fixed share of the
  // designed size.
  EXPECT_DOUBLE_EQ(field->shownSize(), std::max(TextField::kMinReadable, designed * TextField::kMinShrink));
  // A field that grows to fit its text never shrinks it.
  TextField grows;
  // This field isn't created from the clip library, so it must be given the text engine by hand.
  grows.engine = &text;
  grows.shrinkToFit = true;
  grows.autoSize = AutoSize::Center;
  grows.setBox(40, 30);
  grows.setText("Resume the game");
  // The 40 × 30 box is too small for the text, yet the size stays as designed: autoSize takes
  // precedence over shrinkToFit.
  EXPECT_DOUBLE_EQ(grows.shownSize(), grows.format.size);
}

}  // namespace
}  // namespace gq
