// Texts 300-305: what the round screen and the end of a round tell about the round.
// Each entry: id, then es, en, de, fr, ru, it, th, cn, cnt.
// NB is the no-break space that French sets before ":", "!", "?" and "%".

#include "data/LanguageTexts.h"

#define NB "\u00A0"

namespace gq::texts {

namespace {

constexpr Entry kEntries[] = {
    {300,
     {"Mejor puntuación",
      "Best score",
      "Bestleistung",
      "Meilleur score",
      "Рекорд",
      "Record",
      "คะแนนสูงสุด",
      "最高分",
      "最高分"}},
    {301,
     {"¡Nuevo récord!",
      "New record!",
      "Neuer Rekord!",
      "Nouveau record" NB "!",
      "Новый рекорд!",
      "Nuovo record!",
      "สถิติใหม่!",
      "新纪录！",
      "新紀錄！"}},
    {302,
     {"Objetos",
      "Items",
      "Gegenstände",
      "Objets",
      "Предметы",
      "Oggetti",
      "ไอเท็ม",
      "道具",
      "道具"}},
    {303,
     {"Experiencia",
      "Experience",
      "Erfahrung",
      "Expérience",
      "Опыт",
      "Esperienza",
      "ค่าประสบการณ์",
      "经验",
      "經驗"}},
    {304,
     {"¡Una vida más!",
      "One more life!",
      "Ein Leben mehr!",
      "Une vie de plus" NB "!",
      "Ещё одна жизнь!",
      "Una vita in più!",
      "ได้ชีวิตเพิ่มอีกหนึ่ง!",
      "多了一条命！",
      "多了一條命！"}},
    {305,
     {"Multiplicador",
      "Multiplier",
      "Multiplikator",
      "Multiplicateur",
      "Множитель",
      "Moltiplicatore",
      "ตัวคูณ",
      "倍数",
      "倍數"}},
};

}  // namespace

std::span<const Entry> roundTexts() { return kEntries; }

}  // namespace gq::texts

#undef NB
