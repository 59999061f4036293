// Text 17, the credits; 200-205, the intro comic (two captions, then four speech balloons);
// 206-210, the tutorial board's lines (207 is the one shown once a first corner is chosen).
// Each entry: id, then es, en, de, fr, ru, it, th, cn, cnt.
// NB is the no-break space that French sets before ":", "!" and "?".
//
// The credits keep people's names in Latin letters, without accents, in every language: the
// Thai and Chinese faces may lack accented letters.

#include "data/LanguageTexts.h"

// Supplies the credits, the intro comic and the tutorial lines as one table fixed at compile time,
// handed out by storyTexts(). The credits are a single long text per language, which GQ_CREDITS
// joins from literals, so a changed name or line is edited once and reaches all nine. Its
// arguments must be string literals, since they are joined and not computed. An argument may
// itself be several pieces: "Musique" NB ":" has no comma outside the quotes, so it counts as one,
// and NB is expanded before the joining. Both macros are undefined once the table is built.
#define NB "\u00A0"

// One credits text from its nine headings, the translators' line and the support heading.
// Every language has the same lines; only the headings and the team's name are translated.
#define GQ_CREDITS(produced, concept, programmer, art, server, music, testers, translations, team, support) \
  produced "\n" \
  "Orvanti Games Studio Ltd.\n" \
  "\n" concept "\n" \
  "Marta Ibarra\n" \
  "Tom Lindqvist\n" \
  "\n" programmer "\n" \
  "Daniel Okafor\n" \
  "\n" art "\n" \
  "Laura Ferrando\n" \
  "Kenji Morimoto\n" \
  "\n" server "\n" \
  "Pavel Sorokin\n" \
  "\n" music "\n" \
  "Claire Santerre\n" \
  "\n" testers "\n" \
  "Diego Herrera\n" \
  "Sofia Castellani\n" \
  "Niran Charoenkul\n" \
  "\n" translations "\n" team "\n" \
  "\n" support "\n" \
  "support@orvantigames.com\n" \
  "\n" \
  "© 2026 Orvanti Games Studio Ltd."

namespace gq::texts {

namespace {

// Line breaks are part of the texts and agree across the languages: 200, 202, 203 and 205 have one
// break each, 201 and 204 none, and 207 starts with two, which a new translation must keep. The
// comic speaks to one person informally and the tutorial politely where French and Russian tell
// them apart: "tu dois savoir" in 203, but "Cherchez" in 206. In 17 each GQ_CREDITS call fills one
// language's place, with the headings in the order of the macro's parameters; two swapped headings
// would still compile and stand over the wrong names.
constexpr Entry kEntries[] = {
    {17,
     {GQ_CREDITS("Producido por:", "Concepto del juego:", "Programador jefe:", "Arte e ilustraciones:",
                 "Scripts del servidor:", "Música:", "Testers:", "Traducciones:",
                 "Equipo de localización de Orvanti Games", "Soporte:"),
      GQ_CREDITS("Produced By:", "Game Concept:", "Lead Programmer:", "Art & Illustrations:", "Server Scripts:",
                 "Music:", "Testers:", "Translations:", "Orvanti Games Localization Team", "Support:"),
      GQ_CREDITS("Produziert von:", "Spielkonzept:", "Leitender Programmierer:", "Grafik & Illustrationen:",
                 "Server-Skripte:", "Musik:", "Tester:", "Übersetzungen:", "Lokalisierungsteam von Orvanti Games",
                 "Support:"),
      GQ_CREDITS("Produit par" NB ":", "Concept du jeu" NB ":", "Programmeur principal" NB ":",
                 "Graphismes et illustrations" NB ":", "Scripts serveur" NB ":", "Musique" NB ":",
                 "Testeurs" NB ":", "Traductions" NB ":", "Équipe de localisation d’Orvanti Games",
                 "Assistance" NB ":"),
      GQ_CREDITS("Производство:", "Концепция игры:", "Ведущий программист:", "Графика и иллюстрации:",
                 "Серверные скрипты:", "Музыка:", "Тестировщики:", "Переводы:",
                 "Команда локализации Orvanti Games", "Поддержка:"),
      GQ_CREDITS("Prodotto da:", "Ideazione:", "Programmatore capo:", "Grafica e illustrazioni:", "Script server:",
                 "Musica:", "Tester:", "Traduzioni:", "Team di localizzazione di Orvanti Games", "Assistenza:"),
      GQ_CREDITS("ผลิตโดย:", "แนวคิดเกม:", "หัวหน้าโปรแกรมเมอร์:", "กราฟิกและภาพประกอบ:", "สคริปต์เซิร์ฟเวอร์:",
                 "ดนตรี:", "ผู้ทดสอบ:", "การแปล:", "ทีมแปลภาษาของ Orvanti Games", "ฝ่ายสนับสนุน:"),
      GQ_CREDITS("出品：", "游戏创意：", "主程序：", "美术与插画：", "服务器脚本：", "音乐：", "测试：", "翻译：",
                 "Orvanti Games本地化团队", "技术支持："),
      GQ_CREDITS("出品：", "遊戲創意：", "主程式：", "美術與插畫：", "伺服器腳本：", "音樂：", "測試：", "翻譯：",
                 "Orvanti Games在地化團隊", "技術支援：")}},
    // The opening caption.
    {200,
     {"En lo más profundo de las cuevas de Zelvarin,\nun pirata está a punto de abrir un tesoro legendario...",
      "Deep in the caves of Zelvarin,\na pirate is about to open a legendary treasure...",
      "Tief in den Höhlen von Zelvarin\nist ein Pirat kurz davor, einen legendären Schatz zu öffnen...",
      "Au plus profond des grottes de Zelvarin,\nun pirate s’apprête à ouvrir un trésor légendaire...",
      "В глубине пещер Зелварина\nпират вот-вот откроет легендарное сокровище...",
      "Nelle profondità delle grotte di Zelvarin,\nun pirata sta per aprire un tesoro leggendario...",
      "ลึกเข้าไปในถ้ำแห่งเซลวาริน\nโจรสลัดคนหนึ่งกำลังจะเปิดสมบัติในตำนาน...",
      "在泽尔瓦林的洞穴深处，\n一名海盗正要打开传说中的宝藏……",
      "在澤爾瓦林的洞穴深處，\n一名海盜正要打開傳說中的寶藏……"}},
    // The caption that breaks off the scene.
    {201,
     {"Pero, de repente...",
      "But suddenly...",
      "Doch plötzlich...",
      "Mais soudain...",
      "Но вдруг...",
      "Ma all’improvviso...",
      "แต่ทันใดนั้น...",
      "就在这时……",
      "就在這時……"}},
    {202,
     {"¡¡¡ALTO!!!\n¡No lo abras!",
      "STOP!!!\nDon't open it!",
      "HALT!!!\nNicht öffnen!",
      "ARRÊTE" NB "!!!\nNe l’ouvre pas" NB "!",
      "СТОЙ!!!\nНе открывай!",
      "FERMO!!!\nNon aprirlo!",
      "หยุดนะ!!!\nอย่าเปิดมัน!",
      "住手！！！\n别打开它！",
      "住手！！！\n別打開它！"}},
    {203,
     {"¡Espera! Antes de abrir ese cofre,\nhay algo que debes saber...",
      "Wait! Before you open that chest,\nthere's something you need to know...",
      "Warte! Bevor du diese Truhe öffnest,\nmusst du etwas wissen...",
      "Attends" NB "! Avant d’ouvrir ce coffre,\nil y a une chose que tu dois savoir...",
      "Погоди! Прежде чем открыть этот сундук,\nтебе нужно кое-что узнать...",
      "Aspetta! Prima di aprire quel forziere,\nc’è una cosa che devi sapere...",
      "เดี๋ยวก่อน! ก่อนจะเปิดหีบใบนั้น\nมีบางอย่างที่เจ้าต้องรู้...",
      "等等！在打开那个宝箱之前，\n有件事你必须知道……",
      "等等！在打開那個寶箱之前，\n有件事你必須知道……"}},
    {204,
     {"¡¡Ese tesoro está maldito!!",
      "That treasure is cursed!!",
      "Dieser Schatz ist verflucht!!",
      "Ce trésor est maudit" NB "!!",
      "Это сокровище проклято!!",
      "Quel tesoro è maledetto!!",
      "สมบัตินั่นต้องคำสาป!!",
      "那个宝藏被诅咒了！！",
      "那個寶藏被詛咒了！！"}},
    {205,
     {"Pero tranquilo, marinero: yo te ayudaré a conseguirlo.\n¿Estás listo?",
      "But don't worry, matey: I'll help you win it.\nAre you ready?",
      "Aber keine Sorge, Matrose: Ich helfe dir, ihn zu gewinnen.\nBist du bereit?",
      "Mais pas d’inquiétude, moussaillon" NB ": je vais t’aider à le remporter.\nTu es prêt" NB "?",
      "Но не волнуйся, дружище: я помогу тебе его добыть.\nТы готов?",
      "Ma non preoccuparti, marinaio: ti aiuterò a conquistarlo.\nSei pronto?",
      "แต่ไม่ต้องห่วงนะสหาย ข้าจะช่วยเจ้าคว้าสมบัตินั้นมาเอง\nพร้อมหรือยัง?",
      "不过别担心，伙计，我会帮你赢得它。\n准备好了吗？",
      "不過別擔心，夥計，我會幫你贏得它。\n準備好了嗎？"}},
    {206,
     {"Busca un área rectangular cuyas cuatro esquinas tengan joyas del mismo color. Toca una de esas joyas "
      "para empezar.",
      "Look for a rectangular area whose four corners hold jewels of the same colour. Touch one of those jewels "
      "to begin.",
      "Suche einen rechteckigen Bereich, in dessen vier Ecken Juwelen derselben Farbe liegen. Tippe zum Start "
      "auf eines dieser Juwelen.",
      "Cherchez une zone rectangulaire dont les quatre coins portent des joyaux de la même couleur. Touchez "
      "l’un de ces joyaux pour commencer.",
      "Найдите прямоугольную область, в четырёх углах которой лежат камни одного цвета. Коснитесь одного из "
      "этих камней, чтобы начать.",
      "Cerca un’area rettangolare con ai quattro angoli gemme dello stesso colore. Tocca una di queste gemme per "
      "iniziare.",
      "มองหาพื้นที่สี่เหลี่ยมที่มุมทั้งสี่มีอัญมณีสีเดียวกัน แล้วแตะอัญมณีเม็ดใดเม็ดหนึ่งเพื่อเริ่ม",
      "找出一块长方形区域，它的四个角上都是同一颜色的宝石。点击其中一颗宝石即可开始。",
      "找出一塊長方形區域，它的四個角上都是同一顏色的寶石。點選其中一顆寶石即可開始。"}},
    // Shown once a first corner is chosen.
    {207,
     {"\n\nAhora toca la joya de la esquina opuesta para despejar el área.",
      "\n\nNow touch the jewel in the opposite corner to clear the area.",
      "\n\nTippe jetzt auf das Juwel in der gegenüberliegenden Ecke, um den Bereich abzuräumen.",
      "\n\nTouchez maintenant le joyau du coin opposé pour dégager la zone.",
      "\n\nТеперь коснитесь камня в противоположном углу, чтобы очистить область.",
      "\n\nOra tocca la gemma nell’angolo opposto per liberare l’area.",
      "\n\nตอนนี้แตะอัญมณีที่มุมตรงข้ามเพื่อเคลียร์พื้นที่",
      "\n\n现在点击对角的宝石，消除这块区域。",
      "\n\n現在點選對角的寶石，消除這塊區域。"}},
    {208,
     {"El tamaño del área no importa: lo único que cuenta es que sus cuatro esquinas sean iguales.",
      "The size of the area doesn't matter: all that counts is that its four corners are the same.",
      "Die Größe des Bereichs spielt keine Rolle: Es zählt nur, dass seine vier Ecken gleich sind.",
      "La taille de la zone n’a pas d’importance" NB ": seuls comptent ses quatre coins, qui doivent être "
      "identiques.",
      "Размер области не важен: главное, чтобы все четыре угла были одинаковыми.",
      "La grandezza dell’area non conta: l’importante è che i quattro angoli siano uguali.",
      "ขนาดของพื้นที่ไม่สำคัญ ขอแค่มุมทั้งสี่เหมือนกันก็พอ",
      "区域大小并不重要，只要四个角相同就行。",
      "區域大小並不重要，只要四個角相同就行。"}},
    {209,
     {"La forma tampoco importa, siempre que sea un rectángulo. ¡Prueba otra vez!",
      "The shape doesn't matter either, as long as it's a rectangle. Try again!",
      "Auch die Form ist egal, solange es ein Rechteck ist. Versuch es noch einmal!",
      "La forme n’a pas d’importance non plus, tant qu’il s’agit d’un rectangle. Essayez encore" NB "!",
      "Форма тоже не важна — лишь бы это был прямоугольник. Попробуйте ещё раз!",
      "Anche la forma non conta, purché sia un rettangolo. Riprova!",
      "รูปทรงก็ไม่สำคัญเช่นกัน ขอแค่เป็นสี่เหลี่ยมผืนผ้า ลองอีกครั้งสิ!",
      "形状也不重要，只要是长方形就行。再试一次！",
      "形狀也不重要，只要是長方形就行。再試一次！"}},
    {210,
     {"¡Un último intento! Los tesoros especiales, como las monedas, son tuyos cuando despejas un área que los "
      "contiene.",
      "One last try! Special treasures, like coins, are yours when you clear an area that holds them.",
      "Ein letzter Versuch! Besondere Schätze wie Münzen gehören dir, wenn du einen Bereich abräumst, in dem sie "
      "liegen.",
      "Un dernier essai" NB "! Les trésors spéciaux, comme les pièces, sont à vous quand vous dégagez une zone "
      "qui les contient.",
      "Последняя попытка! Особые сокровища, например монеты, достаются вам, когда вы очищаете область, где они "
      "лежат.",
      "Un ultimo tentativo! I tesori speciali, come le monete, sono tuoi quando liberi un’area che li contiene.",
      "ลองอีกครั้งเป็นครั้งสุดท้าย! สมบัติพิเศษอย่างเหรียญจะเป็นของคุณเมื่อเคลียร์พื้นที่ที่มีสมบัตินั้นอยู่",
      "最后再来一次！消除含有金币等特殊宝物的区域，就能把它们收入囊中。",
      "最後再來一次！消除含有金幣等特殊寶物的區域，就能把它們收入囊中。"}},
};

}  // namespace

// The array has a name that is also used in the level-up texts, which works because each lies in
// an unnamed namespace; only this function is visible to the linker. The table is
// constant-initialised, so it is complete even for a call made while other globals are still being
// constructed. The ids jump from 17 at index 0 to 200 at index 1, so the index says nothing about
// the id. The entries are const and shared by all callers.
std::span<const Entry> storyTexts() { return kEntries; }

}  // namespace gq::texts

#undef GQ_CREDITS
#undef NB
