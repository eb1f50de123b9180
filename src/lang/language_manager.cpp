/*
 * Builds short on-screen texts from fixed tables with one column per language. A call picks its
 * language through groupA or groupB, then pick copies out a whole text, or around joins a number
 * or name between the two halves of a sentence. The tables are never changed after they are built
 * and no language is remembered, so a change of stored code or scene shows at the next call. Table
 * order and the Lang enum must stay in step, because the enum value is used directly as the index.
 */
#include "lang/language_manager.hpp"

#include <array>
#include <cstddef>

#include "engine/engine.hpp"
#include "lang/language_rules.hpp"

namespace qm {

namespace {

// One text per language, in the order TR, EN, ES, DE, RU, DU.
using Texts = std::array<const char*, 6>;

// A text built around a number or a name: before + value + after, per language.
struct Piece {
    // Both halves must point to a string, and "" leaves that side bare. A null pointer here would
    // be undefined behaviour once around builds a std::string from it.
    const char* before;
    const char* after;
};
using Pieces = std::array<Piece, 6>;

using language_rules::column;

// Without a running engine (tools, early start-up) there is no stored code: Turkish.
Lang groupA() {
    // The pointer is tested before it is dereferenced, because storedCodeLanguage takes a
    // reference and has no way to be told that no engine exists.
    Engine* engine = Engine::current();
    return engine ? language_rules::storedCodeLanguage(*engine) : Lang::TR;
}

// Same null check as groupA, but the active scene counts too. With "DU" stored in the scene
// "Main", groupA answers DU and this answers TR; in "MainDU" both answer DU.
Lang groupB() {
    Engine* engine = Engine::current();
    return engine ? language_rules::contentLanguage(*engine) : Lang::TR;
}

// The index is not range-checked, so a language added to Lang needs a seventh entry in Texts,
// Pieces and every table before it can be passed here. The caller gets its own copy of the text.
std::string pick(const Texts& texts, Lang lang) {
    return texts[column(lang)];
}

// Nothing is put between the parts, so any space or punctuation next to the value has to be in the
// table. "Level " with the value "5" and an empty second half gives "Level 5".
std::string around(const Pieces& pieces, Lang lang, const std::string& value) {
    const Piece& p = pieces[column(lang)];
    return std::string(p.before) + value + p.after;
}

// Turns the number into plain decimal digits, with a minus sign if negative and no digit grouping,
// then leaves the joining to the string overload.
std::string around(const Pieces& pieces, Lang lang, int value) {
    return around(pieces, lang, std::to_string(value));
}

}  // namespace

// --- group A ---

std::string LanguageManager::getLevel(int level) {
    // The three opening braces belong to the std::array, the plain array inside it and the first
    // Piece. The table is static, so it is set up once and shared by later calls.
    static const Pieces t{{{"Seviye ", ""},
                           {"Level ", ""},
                           {"Nivel ", ""},
                           {"Stufe ", ""},
                           {"Уровень ", ""},
                           {"Niveau ", ""}}};
    // For level 12 in German the fourth row is used: "Stufe " + "12" + "" gives "Stufe 12".
    return around(t, groupA(), level);
}

// The number's place in the sentence differs by language, which is why a row has two halves. Day 5
// gives "5. Gün bulmacası yarın burada olacak!" in Turkish, where the first half is empty, and
// "The puzzle for Day 5 will be here tomorrow!" in English.
std::string LanguageManager::getYarinBuradaOlacak(int day) {
    static const Pieces t{{{"", ". Gün bulmacası yarın burada olacak!"},
                           {"The puzzle for Day ", " will be here tomorrow!"},
                           {"¡El rompecabezas del Día ", " estará aquí mañana!"},
                           {"Das Rätsel für Tag ", " wird morgen hier sein!"},
                           {"Головоломка для Дня ", " будет здесь завтра!"},
                           {"De puzzel voor dag ", " zal morgen hier zijn!"}}};
    return around(t, groupA(), day);
}

std::string LanguageManager::getTamam() {
    // Equal words are still written once per language, since the position alone says which
    // language a text belongs to. Leaving out the last entry would compile and put a null pointer
    // in the Dutch column.
    static const Texts t{"TAMAM", "OK", "¡Vale!", "OK", "OK", "OK"};
    return pick(t, groupA());
}

std::string LanguageManager::getTopla() {
    static const Texts t{"TOPLA", "CLAIM", "RECLAMAR", "EINLÖSEN", "ПОЛУЧИТЬ", "OPHALEN"};
    return pick(t, groupA());
}

std::string LanguageManager::getHediyeKutusu() {
    // The line breaks inside a table carry no meaning. Read it left to right: the first row here
    // holds TR, EN and ES, the second DE, RU and DU.
    static const Texts t{"HEDİYE KUTUSU", "GIFT BOX",           "CAJA DE REGALO",
                         "GESCHENKBOX",   "ПОДАРОЧНАЯ КОРОБКА", "CADEAUDOOS"};
    return pick(t, groupA());
}

std::string LanguageManager::getKelebekInternetYok() {
    // The comma after each text matters: C++ joins two neighbouring literals without one into a
    // single string, which would shift the later languages by one column and leave the last one
    // null.
    static const Texts t{"Kelebekler için internet bağlantısı gerekiyor.",
                         "Butterflies need an internet connection.",
                         "Las mariposas necesitan conexión a internet.",
                         "Schmetterlinge brauchen eine Internetverbindung.",
                         "Бабочкам нужно подключение к интернету.",
                         "Vlinders hebben een internetverbinding nodig."};
    return pick(t, groupA());
}

std::string LanguageManager::getGameFinished() {
    static const Texts t{"Oyun Tamamlandı!", "Completed!", "Completed!",
                         "Completed!",       "Completed!", "Completed!"};
    return pick(t, groupA());
}

std::string LanguageManager::getTamamlandi() {
    static const Texts t{"Tamamlandı!",    "Completed!", "¡Completado!",
                         "Abgeschlossen!", "Завершено!", "Voltooid!"};
    return pick(t, groupA());
}

// Follows the stored code alone, so the active scene has no effect on this text.
std::string LanguageManager::getDevam() {
    static const Texts t{"Devam", "Continue", "Continuar", "Fortsetzen", "Следующий", "Doorgaan"};
    return pick(t, groupA());
}

// The daily puzzle's info box when the content has no questions to draw a day from.
std::string LanguageManager::getNoDailyPuzzle() {
    static const Texts t{"Bugünün bulmacası hazırlanamadı.",
                         "Today's puzzle could not be prepared.",
                         "No se pudo preparar el rompecabezas de hoy.",
                         "Das heutige Rätsel konnte nicht erstellt werden.",
                         "Не удалось подготовить сегодняшнюю головоломку.",
                         "De puzzel van vandaag kon niet worden gemaakt."};
    return pick(t, groupA());
}

// The capitals are written out here and the mixed-case form is kept in getDailyPuzzleForButton.
// Converting one to the other byte by byte would not handle letters such as "Ü" or the Cyrillic
// ones, so a change of wording has to be made in both tables.
std::string LanguageManager::getDailyPuzzle() {
    static const Texts t{"GÜNLÜK BULMACA",   "DAILY PUZZLE", "PUZZLE DIARIO",
                         "TÄGLICHES RÄTSEL", "ПАЗЛ ДНЯ",     "DAGELIJKSE PUZZEL"};
    return pick(t, groupA());
}

std::string LanguageManager::getDailyPuzzleForButton() {
    static const Texts t{"Günlük Bulmaca",   "Daily Puzzle", "Puzzle Diario",
                         "Tägliches Rätsel", "Пазл Дня",     "Dagelijkse Puzzel"};
    return pick(t, groupA());
}

// Uses the content language although its neighbours here use the stored code. The name may come
// first, last or alone: "Rosa" gives "Rosa Hanesi" in Turkish, "Casa de Rosa" in Spanish,
// "Rosahaus" in German and just "Rosa" in Russian.
std::string LanguageManager::getHanesi(const std::string& hane) {
    static const Pieces t{{{"", " Hanesi"},
                           {"", "' House "},
                           {"Casa de ", ""},
                           {"", "haus"},
                           {"", ""},
                           {"", " huis"}}};
    return around(t, groupB(), hane);
}

// The bare word follows the stored code, whereas getHanesi follows the content language. The two
// can therefore differ: with "DU" stored in the scene "Main", this gives "Huis" while getHanesi
// uses its Turkish row.
std::string LanguageManager::getHane() {
    static const Texts t{"HANE", "HOUSE", "CASA", "HAUS", "LEVEL", "Huis"};
    return pick(t, groupA());
}

// Works like getHanesi, content language included. "Rosa" becomes "Rosa Kütüphanesi" in Turkish
// and stays "Rosa" in Russian, where both halves are empty. An empty name is not treated specially
// and leaves only the fixed words.
std::string LanguageManager::getKutuphanesi(const std::string& val) {
    static const Pieces t{{{"", " Kütüphanesi"},
                           {"", " Library"},
                           {"Casa de ", ""},
                           {"", "bibliothek "},
                           {"", ""},
                           {"", " Bibliotheek"}}};
    return around(t, groupB(), val);
}

std::string LanguageManager::getFikirlerinCokOnemli() {
    static const Texts t{"Uygulama ile ilgili fikirlerin bizim için çok önemli! ",
                         "Your comments about our game is very important for us!",
                         "¡Tus comentarios sobre nuestro juego son muy importantes para nosotros!",
                         "Ihre Kommentare zu unserem Spiel sind für uns sehr wichtig!",
                         "Ваше мнение очень важно для нас!",
                         "Jouw mening over ons spel is erg belangrijk voor ons!"};
    return pick(t, groupA());
}

std::string LanguageManager::getTumAlanlariDoldur() {
    static const Texts t{"Lütfen tüm alanları doldur!",
                         "Please fill the blanks!",
                         "¡Por favor rellena los espacios en blanco!",
                         "Bitte füllen Sie die Lücken!",
                         "Пожалуйста, заполните все пустые поля!",
                         "Gelieve alle lege velden in te vullen!"};
    return pick(t, groupA());
}

// The German, Russian and Dutch texts equal those of getYukleniyor, but the Turkish, English and
// Spanish ones do not, and that method follows the content language. Neither can stand in for the
// other.
std::string LanguageManager::getProcessing() {
    static const Texts t{"İşlem sürüyor..", "Processing..", "Procesando..",
                         "Wird geladen..",  "Загрузка..",   "Bezig met laden.."};
    return pick(t, groupA());
}

// This text, getGonderildi and getGonderilemedi all follow the stored code, so the messages about
// one sending stay in one language as long as that code does not change.
std::string LanguageManager::getGonderiliyor() {
    static const Texts t{"Gönderiliyor..",  "Sending..",  "Enviando..",
                         "Wird gesendet..", "Отправка..", "Bezig met verzenden.."};
    return pick(t, groupA());
}

std::string LanguageManager::getGonderildi() {
    static const Texts t{"Gönderildi!", "Sent!",       "¡Enviado!",
                         "Gesendet!",   "Отправлено!", "Verzonden!"};
    return pick(t, groupA());
}

std::string LanguageManager::getGonderilemedi() {
    static const Texts t{"Gönderilemedi! Lütfen daha sonra tekrar dene",
                         "Not sent! Please try again later",
                         "¡No se ha enviado! Por favor inténtalo más tarde",
                         "Nicht gesendet! Bitte versuche es später noch einmal",
                         "Не отправлено! Пожалуйста, попробуйте позже",
                         "Niet verzonden! Probeer het later opnieuw"};
    return pick(t, groupA());
}

// --- group B ---

std::string LanguageManager::getCokMesaj() {
    // From here on the texts follow the content language. With "DU" stored in "Main" this one is
    // Turkish, while getGonderilemedi just above is Dutch.
    static const Texts t{
        "Çok sık mesaj gönderdin! Lütfen daha sonra tekrar dene",
        "You sent too many messages! Please try again later",
        "Has enviado muchos mensajes! Por favor inténtalo más tarde",
        "Sie haben zu viele Nachrichten gesendet!Bitte versuchen Sie es später noch einmal",
        "Вы отправили слишком много! Пожалуйста, попробуйте позже",
        "Je hebt te veel gestuurd! Probeer het later opnieuw"};
    return pick(t, groupB());
}

std::string LanguageManager::getKaydediliyor() {
    static const Texts t{"Kaydediliyor..",     "Saving..",      "Guardando..",
                         "Wird gespeichert..", "Сохраняется..", "Opslaan.."};
    return pick(t, groupB());
}

std::string LanguageManager::getZatenKayitli() {
    static const Texts t{"Bu email zaten kayıtlı!",
                         "This email already registered!",
                         "¡Este correo ya está registrado!",
                         "Diese E-Mail ist bereits registriert!",
                         "Этот почтовый адрес уже зарегистрирован!",
                         "Deze email is reeds geregistreerd!"};
    return pick(t, groupB());
}

// Saving and loading fail with the same words except in Turkish.
static const char* const kFailedEN = "Failed! Please try again later";
// These are plain pointers to literals, so they are ready before any function runs and the tables
// below can copy them at whatever moment they are first used.
static const char* const kFailedES = "¡Error! Por favor inténtalo más tarde";
static const char* const kFailedDE = "Fehlgeschlagen!  Bitte versuchen Sie es später noch einmal";
static const char* const kFailedRU = "Произошла ошибка!Пожалуйста, попробуйте еще раз";
static const char* const kFailedDU = "Fout! Probeer het later opnieuw";

// Only the Turkish text belongs to this method. Editing one of the shared constants also changes
// what getYuklenemedi shows in that language; to word the two apart, put a literal in this table
// instead.
std::string LanguageManager::getKayitYapilamadi() {
    static const Texts t{"Kayıt yapılamadı. Lütfen tekrar dene!",
                         kFailedEN,
                         kFailedES,
                         kFailedDE,
                         kFailedRU,
                         kFailedDU};
    return pick(t, groupB());
}

std::string LanguageManager::getCokFazlaHataliDeneme() {
    static const Texts t{"Çok fazla hatalı deneme yapıldı!",
                         "Too many attempt!",
                         "¡Muchos intentos!",
                         "Zu viele Versuche!",
                         "Слишком много попыток!",
                         "Je hebt te veel geprobeerd!"};
    return pick(t, groupB());
}

// See getProcessing, which shares three of these texts but chooses its language by the stored
// code.
std::string LanguageManager::getYukleniyor() {
    static const Texts t{"Yükleniyor..",   "Loading..",  "Cargando..",
                         "Wird geladen..", "Загрузка..", "Bezig met laden.."};
    return pick(t, groupB());
}

std::string LanguageManager::getYanlisSifreEmail() {
    static const Texts t{"Yanlış şifre veya email!",
                         "Wrong password or email",
                         "Correo o contraseña incorrecta",
                         "Falsches Passwort oder E-Mail",
                         "Неправильный адрес электронной почты или пароль",
                         "Onjuist wachtwoord of e-mailadres"};
    return pick(t, groupB());
}

// The Turkish text says that loading failed, where getKayitYapilamadi has its own Turkish
// sentence; the other five columns point to the same shared strings.
std::string LanguageManager::getYuklenemedi() {
    static const Texts t{
        "Yüklenemedi. Lütfen tekrar dene!", kFailedEN, kFailedES, kFailedDE, kFailedRU, kFailedDU};
    return pick(t, groupB());
}

// Pairs with getKapali, which uses the same language rule, so the two states of a switch are
// worded in one language.
std::string LanguageManager::getAcik() {
    static const Texts t{"AÇIK", "ON", "ENCENDIDO", "EIN", "ОТКРЫТО", "AAN"};
    return pick(t, groupB());
}

std::string LanguageManager::getKapali() {
    static const Texts t{"KAPALI", "OFF", "APAGADO", "AUS", "ЗАКРЫТО", "UIT"};
    return pick(t, groupB());
}

std::string LanguageManager::getOduluAl() {
    static const Texts t{"ÖDÜLÜ AL", "READY", "LISTO", "BEREIT", "ГОТОВ", "KLAAR"};
    return pick(t, groupB());
}

// Goes with getOdulunHazirDesc. The two are separate calls that each look up the language, so
// fetch them together if the title and the description must match.
std::string LanguageManager::getOdulunHazirTitle() {
    static const Texts t{"Günlük ödülün hazır!",
                         "Daily reward ready!",
                         "¡La recompensa diaria está lista!",
                         "Tägliche Belohnung bereit",
                         "Готова ежедневная награда",
                         "Je dagelijkse beloning staat klaar!"};
    return pick(t, groupB());
}

std::string LanguageManager::getOdulunHazirDesc() {
    // Two texts per row here: TR and EN, then ES and DE, then RU and DU.
    static const Texts t{
        "Şimdi gel ve elmas kutusunu aç!",          "Come and open the diamond box!",
        "¡Ven y abre la caja de diamantes!",        "Komm und öffne die Diamantbox!",
        "Подойди и открой коробку с бриллиантами!", "Kom snel en open de diamantkist!"};
    return pick(t, groupB());
}

std::string LanguageManager::getOdulunKaciyorTitle() {
    static const Texts t{"Acele et!",   "Hurry Up!",   "¡Apresúrate!",
                         "Beeil dich!", "Торопиться!", "Schiet op!"};
    return pick(t, groupB());
}

std::string LanguageManager::getOdulunKaciyorDesc() {
    static const Texts t{"Elmaslarını almak için son saatler",
                         "Last hours to get your diamonds",
                         "¡Últimas horas para conseguir tus diamantes!",
                         "Letzte Stunden, um Ihre Diamanten zu bekommen!",
                         "Последний час, чтобы получить свои бриллианты!",
                         "Laatste uren om je diamanten op te halen!"};
    return pick(t, groupB());
}

// The number is inserted as it is and the words around it never change with it. For 5 the English
// text is "You will get the reward if you answer 5 questions successively!"
std::string LanguageManager::getArkaArkaya(int val) {
    static const Pieces t{
        {{"", " soruyu arka arkaya doğru cevaplarsan ödülü kazanacaksın!"},
         {"You will get the reward if you answer ", " questions successively!"},
         {"¡Conseguirás el premio si contestes ", " preguntas sucesivamente!"},
         {"Sie erhalten die Belohnung, wenn Sie ", " Fragen nacheinander beantworten!"},
         {"Если вы правильно ответите на ", " вопросов подряд, вы выиграете приз!"},
         {"Als je ", " vragen achter elkaar correct beantwoordt, win je de prijs!"}}};
    return around(t, groupB(), val);
}

std::string LanguageManager::getWord() {
    static const Texts t{"KELİME", "WORDS", "PALABRAS", "WÖRTER", "СЛОВ", "WOORDEN"};
    return pick(t, groupB());
}

// For day 3 the English text is "DAY 3 REWARD" and the Spanish one "PREMIO DE DÍA 3", whose second
// half is empty because the number ends the sentence.
std::string LanguageManager::getGunHediyen(int val) {
    static const Pieces t{{{"", ". GÜN HEDIYEN"},
                           {"DAY ", " REWARD"},
                           {"PREMIO DE DÍA ", ""},
                           {"TAG ", " BELOHNUNG"},
                           {"", ". ЕЖЕДНЕВНАЯ НАГРАДА"},
                           {"DAG ", " BELONING"}}};
    return around(t, groupB(), val);
}

std::string LanguageManager::getGiftInfoTitle() {
    static const Texts t{"GÜNÜN ÖDÜLÜ",        "DAILY REWARD",       "PREMIO DIARIA",
                         "TÄGLICHE BELOHNUNG", "ЕЖЕДНЕВНАЯ НАГРАДА", "DAGELIJKSE BELONING"};
    return pick(t, groupB());
}

// Chooses between a fixed sentence and one that names the hours. Values below 2, including 0 and
// negative ones, get the fixed sentence, so the number is first shown at 2: "You can get your
// reward around 2 hours".
std::string LanguageManager::getGiftInfoDesc(int hour) {
    // Looked up once before the branch, so both sentences obey the same language rule.
    const Lang lang = groupB();
    if (hour < 2) {
        static const Texts soon{"Ödülünüzü 1 saatten az bir süre sonra alabilirsiniz!",
                                "You can get your reward in couple of minutes!",
                                "¡Puede obtener su recompensa en unos minutos!",
                                "Sie können Ihre Belohnung in wenigen Minuten erhalten!",
                                "Вы можете получить свою награду за считанные минуты!",
                                "Over een paar minuten kun je je beloning ophalen!"};
        return pick(soon, lang);
    }
    // This table needs Pieces because the hour stands inside the sentence, while the fixed
    // sentence above has no number and fits in Texts.
    static const Pieces later{{{"Ödülünüzü yaklaşık ", " saat içinde alabilirsiniz!"},
                               {"You can get your reward around ", " hours"},
                               {"puedes obtener tu recompensa alrededor de ", " horas"},
                               {"Sie können Ihre Belohnung in etwa ", " Stunden erhalten."},
                               {"Получить награду можно примерно через ", " часа."},
                               {"Over ongeveer ", " uur kun je je beloning ophalen!"}}};
    return around(later, lang, hour);
}

// Day 4 gives "4. gün hediyen yarın burada olacak" in Turkish and "Day 4 reward will be here
// tomorrow" in English.
std::string LanguageManager::getGunHediyenBuradaOlacak(int val) {
    static const Pieces t{{{"", ". gün hediyen yarın burada olacak"},
                           {"Day ", " reward will be here tomorrow"},
                           {"El premio de Día ", " estará aquí mañana"},
                           {"Die Belohnung für Tag ", " kommt morgen"},
                           {"", ". Ежедневная награда будет доступна завтра"},
                           {"De beloning voor dag ", " is morgen"}}};
    return around(t, groupB(), val);
}

// The Russian row wraps the number with an ending attached directly to it: 3 gives "Награда 3-го
// дня". The hyphen is part of the second half, so it must not gain a space in front.
std::string LanguageManager::getKacinciGun(int val) {
    static const Pieces t{{{"", ". Gün Ödülü"},
                           {"Day ", " Reward"},
                           {"Premio del día ", ""},
                           {"Tag ", " Belohnung"},
                           {"Награда ", "-го дня"},
                           {"DAG ", ""}}};
    return around(t, groupB(), val);
}

// Turkish is the only row with the number in front: 7 gives "7. Gün", against "Day 7" in English.
std::string LanguageManager::getDay(int val) {
    static const Pieces t{
        {{"", ". Gün"}, {"Day ", ""}, {"Día ", ""}, {"Tag ", ""}, {"День ", ""}, {"DAG ", ""}}};
    return around(t, groupB(), val);
}

// The number comes first in all six rows, followed by a shortened word. The separator is part of
// that word's text: 10 gives "10 Qts" in English, with a space, and "10.Врс" in Russian, with a
// dot.
std::string LanguageManager::getXSoru(int val) {
    static const Pieces t{
        {{"", " Soru"}, {"", " Qts"}, {"", " Ps"}, {"", " Frg"}, {"", ".Врс"}, {"", " Vrg"}}};
    return around(t, groupB(), val);
}

std::string LanguageManager::getHazir() {
    static const Texts t{"Hazır!", "Ready!", "¡Listo!", "Bereit!", "готов!", "Klaar!"};
    return pick(t, groupB());
}

std::string LanguageManager::getElmasYetersiz() {
    static const Texts t{
        "Yeterli elmasın yok!",   "Not enough diamonds!",  "¡No tienes suficientes diamantes!",
        "Nicht genug Diamanten!", "Недостаточно алмазов!", "Niet genoeg diamanten!"};
    return pick(t, groupB());
}

std::string LanguageManager::getKaydedilemedi() {
    // Again two languages per row. The texts only report the failure and the new attempt; calling
    // this method starts no saving itself.
    static const Texts t{
        "Kaydedilemedi. Tekrar deneniyor...",     "Could not save. Trying again...",
        "No se pudo guardar. Reintentando...",    "Speichern fehlgeschlagen. Neuer Versuch...",
        "Не удалось сохранить. Пробуем снова...", "Opslaan mislukt. Opnieuw proberen..."};
    return pick(t, groupB());
}

}  // namespace qm
