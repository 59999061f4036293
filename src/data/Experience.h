#pragma once
// What each level brings: the reward code that the reward actions grant, the message that the
// level-up panel shows and the icon beside it. Row i belongs to level i + 1. The rows of levels
// 1 to 95 are fixed; from level 96 on a rule repeats the bonus-20% row every fifth level, for
// 10000 levels, more than the experience counter can ever reach.

#include <array>
#include <cstdint>

namespace gq {

class Experience {
 public:
  struct Row {
    unsigned message, reward, icon;
  };
  static constexpr unsigned kNothing = 999;     // reward code of a level that grants nothing
  static constexpr unsigned kFixedRows = 95;    // rows 0 to 94, levels 1 to 95
  static constexpr unsigned kRuleRows = 10000;  // then levels 96 to 10095
  static constexpr unsigned kRows = kFixedRows + kRuleRows;

  Experience();

  unsigned getReward(unsigned index) const { return row(index).reward; }
  unsigned getMessage(unsigned index) const { return row(index).message; }
  unsigned getIcon(unsigned index) const { return row(index).icon; }
  // Past the table's end: a row that grants nothing.
  Row row(unsigned index) const;

 private:
  std::array<Row, kFixedRows> fixed_{};
};

}  // namespace gq
