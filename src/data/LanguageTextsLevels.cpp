// Texts 100-195, the level-up messages of the levels that grant something (the experience table
// says which level shows which), and 998 and 999, those of the levels that grant nothing.
// Each entry: id, then es, en, de, fr, ru, it, th, cn, cnt.
// NB is the no-break space that French sets before ":", "!", "?" and "%", and French and German
// between a number and "%"; French and Russian also group thousands with it.

#include "data/LanguageTexts.h"

#define NB "\u00A0"

// The coin multiplier raised to xN.
#define GQ_MULTIPLIER(id, n) \
  { \
    id, { \
      "¡Ese multiplicador no para de crecer! ¡¡¡Has conseguido las monedas x" #n "!!!", \
      "You're really racking up that multiplier! You got x" #n " coins!!!", \
      "Dein Multiplikator steigt und steigt! x" #n "-Münzen freigeschaltet!!!", \
      "Votre multiplicateur grimpe en flèche" NB "! Vous avez obtenu les pièces x" #n NB "!!!", \
      "Ваш множитель растёт на глазах! Вы получили монеты x" #n "!!!", \
      "Il tuo moltiplicatore vola alle stelle! Hai ottenuto le monete x" #n "!!!", \
      "ตัวคูณของคุณพุ่งไม่หยุดเลย! คุณได้รับเหรียญ x" #n " แล้ว!!!", \
      "你的倍率节节攀升！你获得了x" #n "金币！！！", \
      "你的倍率節節攀升！你獲得了x" #n "金幣！！！" \
    } \
  }

// The end-of-round bonus raised to N percent.
#define GQ_BONUS(id, n) \
  { \
    id, { \
      "¡¡¡Ahora el bonus es del " #n "%!!!", \
      "Bonus is now " #n "%!!!", \
      "Der Bonus beträgt jetzt " #n NB "%!!!", \
      "Le bonus passe à " #n NB "%" NB "!!!", \
      "Теперь бонус — " #n "%!!!", \
      "Ora il bonus è del " #n "%!!!", \
      "ตอนนี้โบนัสเป็น " #n "% แล้ว!!!", \
      "得分加成提升至" #n "%！！！", \
      "得分加成提升至" #n "%！！！" \
    } \
  }

namespace gq::texts {

namespace {

// GQ_MULTIPLIER(103, 4) expands to an entry with id 103 whose texts say "x4", and GQ_BONUS(104, 6)
// to one that says "6%"; the number is only printed, so it must agree with what the level really
// grants. A level with its own wording is written out by hand. Commas separate languages, while a
// long text is several literals with no comma between them. A comma lost between two languages
// still compiles: the two texts merge, the later ones move up one place and the ninth is left
// empty. The texts hold bare "%" signs, so they are not printf formats.
constexpr Entry kEntries[] = {
    {100,
     {"¡Genial! Has ganado las monedas x2. Ahora, si las consigues al despejar un área, tus puntos se "
      "multiplicarán por 2.",
      "Great! You win the x2 coins. Now if you get them when clear an area your points will be multiplied by 2.",
      "Super! Du hast die x2-Münzen gewonnen. Wenn du sie jetzt beim Abräumen eines Bereichs einsammelst, "
      "werden deine Punkte mit 2 multipliziert.",
      "Génial" NB "! Vous avez gagné les pièces x2. Désormais, si vous en récupérez en dégageant une zone, vos "
      "points seront multipliés par 2.",
      "Отлично! Вы получили монеты x2. Теперь, если они окажутся в очищенной области, ваши очки умножатся на 2.",
      "Fantastico! Hai vinto le monete x2. Ora, se le prendi quando liberi un’area, i tuoi punti verranno "
      "moltiplicati per 2.",
      "เยี่ยมมาก! คุณได้รับเหรียญ x2 แล้ว จากนี้ถ้าเก็บเหรียญได้ตอนเคลียร์พื้นที่ คะแนนของคุณจะคูณ 2",
      "太棒了！你获得了x2金币。现在，消除的区域中如果含有它们，得分将乘以2。",
      "太棒了！你獲得了x2金幣。現在，消除的區域中如果含有它們，得分將乘以2。"}},
    {101,
     {"¡Increíble! Has ganado un bonus del 5%. Al terminar cada partida, tus puntos aumentarán.",
      "Amazing! You win a 5% bonus. When you finish a game your points will be increased.",
      "Wahnsinn! Du hast einen Bonus von 5" NB "% gewonnen. Am Ende jeder Runde werden deine Punkte jetzt "
      "erhöht.",
      "Incroyable" NB "! Vous avez gagné un bonus de 5" NB "%. À la fin de chaque partie, vos points seront "
      "augmentés.",
      "Потрясающе! Вы получили бонус 5%. Теперь в конце каждой игры ваши очки будут увеличиваться.",
      "Incredibile! Hai vinto un bonus del 5%. Alla fine di ogni partita i tuoi punti aumenteranno.",
      "สุดยอด! คุณได้รับโบนัส 5% เมื่อจบเกมแต่ละรอบ คะแนนของคุณจะเพิ่มขึ้น",
      "太惊人了！你获得了5%的得分加成。每局游戏结束时，你的得分都会增加。",
      "太驚人了！你獲得了5%的得分加成。每局遊戲結束時，你的得分都會增加。"}},
    {102,
     {"Te echamos una mano: aquí tienes dos vidas más para seguir jugando.",
      "We'll help you out: here are two more lives to continue playing.",
      "Wir helfen dir: Hier sind zwei weitere Leben, damit du weiterspielen kannst.",
      "Un petit coup de pouce" NB ": voici deux vies supplémentaires pour continuer à jouer.",
      "Мы вам поможем: вот ещё две жизни, чтобы вы могли продолжить игру.",
      "Ti diamo una mano: ecco altre due vite per continuare a giocare.",
      "เราจะช่วยคุณเอง นี่คือชีวิตเพิ่มอีกสองชีวิตให้คุณเล่นต่อ",
      "我们来帮你一把：再送你两条生命，继续玩吧。",
      "我們來幫你一把：再送你兩條生命，繼續玩吧。"}},
    GQ_MULTIPLIER(103, 4),
    GQ_BONUS(104, 6),
    {105,
     {"Recibes 100 monedas Kesto. Usa los Zoruvi para comprar vidas y otras cosas del juego.",
      "You get 100 Kesto Coins. Use Zoruvi to buy life and other in-game stuff.",
      "Du bekommst 100 Kesto-Münzen. Mit Zoruvi kannst du Leben und andere Extras im Spiel kaufen.",
      "Vous recevez 100 pièces Kesto. Utilisez les Zoruvi pour acheter des vies et d’autres bonus dans le jeu.",
      "Вы получаете 100 монет Kesto. Тратьте Zoruvi на жизни и другие полезные вещи в игре.",
      "Ricevi 100 monete Kesto. Usa gli Zoruvi per comprare vite e altri oggetti del gioco.",
      "คุณได้รับ 100 เหรียญ Kesto ใช้ Zoruvi ซื้อชีวิตและไอเท็มอื่นๆ ในเกมได้",
      "你获得了100枚Kesto币。使用Zoruvi可以购买生命和其他游戏道具。",
      "你獲得了100枚Kesto幣。使用Zoruvi可以購買生命和其他遊戲道具。"}},
    {106,
     {"¡Peligro! ¡¡Explosivos!! ¡¡Atrapa la dinamita y consigue puntos extra!!",
      "Danger! explosive!!. Catch the dinamyte and get extra points!!",
      "Achtung, explosiv!! Schnapp dir das Dynamit und hol dir Extrapunkte!!",
      "Danger, explosif" NB "!! Attrapez la dynamite et gagnez des points en plus" NB "!!",
      "Осторожно, взрывоопасно!! Ловите динамит и получайте дополнительные очки!!",
      "Pericolo! Esplosivo!! Prendi la dinamite e guadagna punti extra!!",
      "อันตราย! ระเบิด!! เก็บไดนาไมต์แล้วรับคะแนนพิเศษ!!",
      "危险！有炸药！！收集炸药，赢取额外分数！！",
      "危險！有炸藥！！收集炸藥，贏取額外分數！！"}},
    GQ_MULTIPLIER(107, 6),
    GQ_BONUS(108, 7),
    {109,
     {"¡¡Fuego a discreción!! Con tus nuevas balas de cañón puedes volar una gran zona con un solo toque. Aquí "
      "tienes 3 balas de cañón para que las pruebes.",
      "Bombs away!! With your new cannonballs you can blow up a large area with just one touch. Here are 3 "
      "cannonballs, so you can try it.",
      "Bomben los!! Mit deinen neuen Kanonenkugeln sprengst du mit nur einem Tippen einen großen Bereich. Hier "
      "hast du 3 Kanonenkugeln zum Ausprobieren.",
      "Feu à volonté" NB "!! Avec vos nouveaux boulets de canon, faites exploser une grande zone d’une seule "
      "touche. Voici 3 boulets de canon pour les essayer.",
      "Пли!! С новыми пушечными ядрами можно взорвать большую область одним касанием. Вот вам 3 ядра — "
      "попробуйте!",
      "Fuoco alle polveri!! Con le tue nuove palle di cannone puoi far saltare in aria una vasta area con un "
      "solo tocco. Eccone 3 per provarle.",
      "ยิงเลย!! ด้วยลูกกระสุนปืนใหญ่ใหม่ คุณระเบิดพื้นที่กว้างได้ด้วยการแตะเพียงครั้งเดียว "
      "รับลูกกระสุนปืนใหญ่ 3 ลูกไปลองใช้ได้เลย",
      "开炮！！有了新的炮弹，只需轻轻一点就能炸开一大片区域。送你3枚炮弹，快来试试吧。",
      "開砲！！有了新的砲彈，只要輕輕一點就能炸開一大片區域。送你3顆砲彈，快來試試吧。"}},
    GQ_BONUS(110, 8),
    GQ_MULTIPLIER(111, 8),
    GQ_BONUS(112, 9),
    {113,
     {"¡¡Has encontrado las perlas!! Ahora puedes usarlas como comodín en cualquier esquina.",
      "You find the Pearls!! Now you can use pearls as wildcards in any corner.",
      "Du hast die Perlen gefunden!! Jetzt kannst du Perlen in jeder Ecke als Joker einsetzen.",
      "Vous avez trouvé les perles" NB "!! Vous pouvez maintenant les utiliser comme jokers dans n’importe quel "
      "coin.",
      "Вы нашли жемчужины!! Теперь жемчужины можно использовать как джокер в любом углу.",
      "Hai trovato le perle!! Ora puoi usarle come jolly in qualsiasi angolo.",
      "คุณพบไข่มุกแล้ว!! ตอนนี้ใช้ไข่มุกแทนอัญมณีสีใดก็ได้ที่มุมไหนก็ได้",
      "你找到了珍珠！！现在珍珠可以作为百搭宝石，用在任意一个角上。",
      "你找到了珍珠！！現在珍珠可以當作萬用寶石，用在任意一個角上。"}},
    GQ_BONUS(114, 10),
    {116,
     {"Aquí tienes otros 20 Zoruvi. ¡Seguro que te vienen bien!",
      "Here are another 20 Zoruvi for you. They might come in handy!",
      "Hier sind noch einmal 20 Zoruvi für dich. Die kannst du bestimmt gut gebrauchen!",
      "Voici encore 20 Zoruvi pour vous. Ils pourraient bien vous servir" NB "!",
      "Вот вам ещё 20 Zoruvi. Они точно пригодятся!",
      "Ecco altri 20 Zoruvi per te. Potrebbero tornarti utili!",
      "รับ Zoruvi เพิ่มอีก 20 เหรียญ เผื่อได้ใช้นะ!",
      "再送你20个Zoruvi，说不定能派上用场！",
      "再送你20個Zoruvi，說不定能派上用場！"}},
    GQ_BONUS(118, 11),
    GQ_MULTIPLIER(120, 10),
    GQ_BONUS(123, 12),
    {126,
     {"¿¿Te has quedado sin tiempo?? Consigue relojes y gana 10 segundos extra con cada uno.",
      "Have you run out of time?? Get clocks and receive an extra 10 seconds with each one.",
      "Dir läuft die Zeit davon?? Sammle Uhren und erhalte mit jeder 10 Sekunden extra.",
      "À court de temps" NB "?? Récupérez des horloges" NB ": chacune vous donne 10 secondes de plus.",
      "Не хватает времени?? Собирайте часы — каждые добавляют 10 секунд к игре.",
      "Ti manca il tempo?? Prendi gli orologi e ottieni 10 secondi extra con ognuno.",
      "เวลาไม่พอใช่ไหม?? เก็บนาฬิกาเพื่อรับเวลาเพิ่มเรือนละ 10 วินาที",
      "时间不够用？？收集时钟，每个可额外获得10秒。",
      "時間不夠用？？收集時鐘，每個可額外獲得10秒。"}},
    GQ_BONUS(134, 13),
    {137,
     {"¡¡¡Una bolsa llena de monedas!!! ¡¡¡Consíguela y gana 10.000 puntos extra!!!",
      "A bag full of coins!!! Get it and receive 10.000 extra points!!!",
      "Ein Beutel voller Münzen!!! Schnapp ihn dir und kassiere 10.000 Extrapunkte!!!",
      "Un sac rempli de pièces" NB "!!! Récupérez-le et gagnez 10" NB "000 points de plus" NB "!!!",
      "Мешок, полный монет!!! Заберите его и получите 10" NB "000 дополнительных очков!!!",
      "Un sacco pieno di monete!!! Prendilo e ottieni 10.000 punti extra!!!",
      "ถุงที่เต็มไปด้วยเหรียญ!!! เก็บให้ได้แล้วรับคะแนนพิเศษ 10,000 คะแนน!!!",
      "满满一袋金币！！！收集它就能额外获得10000分！！！",
      "滿滿一袋金幣！！！收集它就能額外獲得10000分！！！"}},
    {140,
     {"¿Necesitas ayuda? ¡Este regalo te ayudará a lograr puntuaciones de récord!",
      "Do you need some help? This gift should help you to rack up those high-scores!",
      "Brauchst du etwas Hilfe? Mit diesem Geschenk knackst du bestimmt neue Highscores!",
      "Besoin d’un coup de main" NB "? Ce cadeau devrait vous aider à battre des records" NB "!",
      "Нужна помощь? Этот подарок поможет вам ставить новые рекорды!",
      "Ti serve una mano? Questo regalo ti aiuterà a fare punteggi da record!",
      "ต้องการตัวช่วยไหม? ของขวัญชิ้นนี้จะช่วยให้คุณทำคะแนนสูงๆ ได้!",
      "需要帮忙吗？这份礼物能助你刷新高分纪录！",
      "需要幫忙嗎？這份禮物能助你刷新高分紀錄！"}},
    GQ_BONUS(143, 14),
    GQ_BONUS(146, 15),
    {150,
     {"¡¡¡Tiempo Maldito!!! Consigue todos los combos que puedas para aumentar tus puntos. ¡¡¡Y date prisa!!!",
      "Cursed Time!!! Get as many combos as possible to increase your points. And be quick!!!",
      "Verfluchte Zeit!!! Schaffe so viele Kombos wie möglich, um mehr Punkte zu holen. Und sei schnell!!!",
      "Temps maudit" NB "!!! Enchaînez un maximum de combos pour augmenter vos points. Et faites vite" NB "!!!",
      "Проклятое время!!! Собирайте как можно больше комбо, чтобы набрать больше очков. И поторопитесь!!!",
      "Tempo Maledetto!!! Fai più combo che puoi per aumentare i tuoi punti. E sbrigati!!!",
      "เวลาต้องสาป!!! ทำคอมโบให้ได้มากที่สุดเพื่อเพิ่มคะแนน และต้องรีบด้วย!!!",
      "诅咒时间！！！尽可能多地打出连击来提高得分。动作要快！！！",
      "詛咒時間！！！盡可能多打出連擊來提高得分。動作要快！！！"}},
    GQ_BONUS(155, 16),
    GQ_BONUS(165, 17),
    GQ_BONUS(175, 18),
    GQ_BONUS(185, 19),
    GQ_BONUS(195, 20),
    // The level after this one grants something.
    {998,
     {"Tu próxima recompensa te espera en el siguiente nivel.",
      "Your next reward is waiting for you in the next level.",
      "Deine nächste Belohnung wartet im nächsten Level auf dich.",
      "Votre prochaine récompense vous attend au niveau suivant.",
      "Ваша награда ждёт вас на следующем уровне.",
      "La tua prossima ricompensa ti aspetta al livello successivo.",
      "รางวัลถัดไปรอคุณอยู่ในเลเวลหน้า",
      "下一级就有奖励在等着你哦。",
      "下一級就有獎勵在等著你喔。"}},
    {999,
     {"¡Lo estás haciendo muy bien! Tu próxima recompensa ya no está lejos.",
      "You are doing well! Your next reward is not far away.",
      "Du machst das super! Deine nächste Belohnung ist nicht mehr weit.",
      "Vous vous débrouillez bien" NB "! Votre prochaine récompense n’est plus très loin.",
      "У вас отлично получается! Следующая награда уже близко.",
      "Stai andando alla grande! La tua prossima ricompensa non è lontana.",
      "ทำได้ดีมาก! รางวัลถัดไปอยู่ไม่ไกลแล้ว",
      "干得不错！下一个奖励就在不远处。",
      "做得不錯！下一個獎勵就在不遠處。"}},
};

}  // namespace

// The span takes its length from the array, so a new entry needs no count changed anywhere. It
// copies nothing: the entries and the literals they point to live as long as the program, and a
// caller may keep the span or a text from it. Position is not id minus 100, because levels without
// an entry leave gaps: id 114 is at index 14, but 116 is at index 15 and 998 at index 31. An entry
// therefore has to be found by comparing ids.
std::span<const Entry> levelTexts() { return kEntries; }

}  // namespace gq::texts

#undef GQ_BONUS
#undef GQ_MULTIPLIER
#undef NB
