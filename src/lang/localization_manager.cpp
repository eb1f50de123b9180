/*
 * Puts one language's words on the labels of a scene from a single table, whose rows tie a label
 * member to a step and to six texts. readFields fills the label pointers from the scene data,
 * awake looks up by path those still empty, and start logs what is missing and runs the steps, so
 * the three must run in that order. A step asks for the screen language, turns it into a column
 * and writes that column of its own rows. The end-of-set step also picks a picture group and
 * passes it to GlobalManager, and the TekText step switches the logos. Missing labels and missing
 * texts are skipped, so a partly built scene still works.
 */
#include "lang/localization_manager.hpp"

#include <array>
#include <cstddef>
#include <string>

#include "engine/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/label.hpp"
#include "game/global_manager.hpp"

namespace qm {

namespace {

// Says which setter writes a row: each setter passes its own value to applyStep, which compares it
// for equality, so the order here has no effect. A new value needs a setter that passes it and a
// call in localizeAll, otherwise its rows are never written.
enum class Step { DiamondEarnAds, EndSet, InfoBox, QuitBoxes, TekText, SaveLoad, HaneFinish, Rate };

// Texts in the order TR, EN, ES, DE, RU, DU; nullptr keeps the laid-out text.
using Texts = std::array<const char*, 6>;

// One label's row. Adding a label takes a member in the class, a row with its texts and, if the
// object is not named as the field, a path. The array fills cells left out at the end with
// nullptr, so a row with five texts still compiles and quietly leaves Dutch without one.
struct Entry {
    // Serves both as the key readFields looks for in the scene data and as the name start prints
    // when the label is missing.
    const char* field;
    // A pointer to member rather than a Label*, so the table can be constant and hold no scene
    // pointers; the real label is reached only by applying it to a manager, as in lm.*e.label.
    Label* LocalizationManager::*label;
    Step step;
    Texts texts;
    // Where the label sits when its name is shared with other panels' objects ("alert",
    // "kaydet") or the design gives it a name of its own; nullptr: the object named as the field.
    const char* path = nullptr;
};

using LM = LocalizationManager;

// "Lütfen tüm alanları doldurun" and its kin appear on three forms.
constexpr Texts kFillAll{"Lütfen tüm alanları doldurun",         "Please fill in all fields",
                         "Por favor, completa todos los campos", "Bitte alle Felder ausfüllen",
                         "Пожалуйста, заполните все поля",       "Vul alle velden in"};
// Shared by the back-to-menu, exit, ad consent and rate rows, so a change here shows on four
// buttons written by three different steps.
constexpr Texts kYes{"EVET", "YES", "SÍ", "JA", "ДА", "JA"};
constexpr Texts kNo{"HAYIR", "NO", "NO", "NEIN", "НЕТ", "NEE"};
// Used by araEkranDevam in the EndSet step and by gamefinishdevam in the HaneFinish step; a
// wording that suits only one of the two panels needs a Texts of its own.
constexpr Texts kContinue{"DEVAM", "CONTINUE", "CONTINUAR", "WEITER", "ПРОДОЛЖИТЬ", "DOORGAAN"};
constexpr Texts kWriteToUs{"BİZE YAZIN",  "WRITE TO US",  "ESCRÍBENOS",
                           "SCHREIB UNS", "НАПИШИТЕ НАМ", "SCHRIJF ONS"};
// Goes to two labels of the SaveLoad step: oyunumuKaydet, found under its own name, and kaydet,
// which has a path.
constexpr Texts kSaveMyGame{"OYUNUMU KAYDET",  "SAVE MY GAME",   "GUARDAR MI JUEGO",
                            "SPIEL SPEICHERN", "СОХРАНИТЬ ИГРУ", "MIJN SPEL OPSLAAN"};

// Row order matters only for the order of names in the log message, since a step picks its rows by
// their Step value. A nullptr cell leaves whatever the label holds at that moment: izle and
// savedText have only Turkish and Dutch texts, so in English they keep the laid-out words at
// start, but keep the earlier language's words if the steps are run again after a change of
// language. A row without a path gets nullptr there from the member's default.
const Entry kEntries[] = {
    // Diamonds for an ad, the ad that did not load.
    {"elmasKazandin",
     &LM::elmasKazandin,
     Step::DiamondEarnAds,
     {"KAZANDIN!", "EARNED!", "¡GANADO!", "VERDIENT!", "ЗАСЛУЖЕНО!", "VERDIEND!"}},
    {"topla",
     &LM::topla,
     Step::DiamondEarnAds,
     {"TOPLA", "CLAIM", "RECLAMAR", "EINLÖSEN", "ПОЛУЧИТЬ", "OPHALEN"}},
    {"odulseniBekliyor",
     &LM::odulseniBekliyor,
     Step::DiamondEarnAds,
     {"ÖDÜL SENİ BEKLİYOR!", "CLAIM YOUR REWARD!", "¡EL PREMIO TE ESTÁ ESPERANDO!",
      "HOLEN SIE SICH IHRE BELOHNUNG!", "ПОЛУЧИТЬ СВОЮ НАГРАДУ!", "JE BELONING WACHT OP JE!"}},
    {"izle",
     &LM::izle,
     Step::DiamondEarnAds,
     {"İZLE", nullptr, nullptr, nullptr, nullptr, "BEKIJK"}},
    {"adNotLoaded",
     &LM::adNotLoaded,
     Step::DiamondEarnAds,
     {"Reklam henüz yüklenmedi!\nBiraz sonra tekrar dener misin ? ",
      "Ad has not loaded yet!\nCould you try again in a moment?",
      "¡El anuncio aún no se ha cargado!\n¿Podrías intentarlo de nuevo en un momento?",
      "Anzeige wurde noch nicht geladen!\nKönntest du es in einem Moment erneut versuchen?",
      "Реклама еще не загрузилась!\nМожешь попробовать еще раз через некоторое время?",
      "De advertentie is nog niet geladen!\nWil je het zo nog eens proberen?"}},

    // The question-set panel between questions.
    {"sonrakiHaneye",
     &LM::sonrakiHaneye,
     Step::EndSet,
     {"Sonraki haneye", "For the next house", "Para la siguiente casa quedan",
      "Für das nächste Haus bleiben", "До следующего дома осталось", "Tot het volgende huis nog"},
     "@sonrakihaneye"},
    {"soruKaldi",
     &LM::soruKaldi,
     Step::EndSet,
     {"kelime kaldı", "words left", "palabras", "Wörter übrig", "слов", "woorden"},
     "@sorukaldi"},
    {"araEkranDevam", &LM::araEkranDevam, Step::EndSet, kContinue},

    // Info boxes, the daily puzzle and the collection.
    {"arkadasinaSorText",
     &LM::arkadasinaSorText,
     Step::InfoBox,
     {"Kelimeyi bulamadıysan arkadaşına sormaya ne dersin?", "Can't find the word? Ask a friend!",
      "¿No puedes encontrar la palabra? ¿Por qué no le preguntas a un amigo?",
      "Kannst du das Wort nicht finden? Frag doch einen Freund!",
      "Не можешь найти слово? Почему бы не спросить друга?",
      "Kun je het woord niet vinden? Vraag het aan een vriend!"}},
    {"sor", &LM::sor, Step::InfoBox, {"SOR", "ASK", "PREGUNTAR", "FRAGEN", "СПРОСИТЬ", "VRAGEN"}},
    {"mainGunlukBulmacaText",
     &LM::mainGunlukBulmacaText,
     Step::InfoBox,
     {"Günlük Bulmaca", "Daily Puzzle", "Puzzle Diario", "Tägliches Rätsel", "Пазл Дня",
      "Dagelijkse Puzzel"}},
    {"titleGunlukBulmacaText",
     &LM::titleGunlukBulmacaText,
     Step::InfoBox,
     {"GÜNLÜK BULMACA", "DAILY PUZZLE", "PUZZLE DIARIO", "TÄGLICHES RÄTSEL", "ПАЗЛ ДНЯ",
      "DAGELIJKSE PUZZEL"}},
    {"titleKoleksiyon",
     &LM::titleKoleksiyon,
     Step::InfoBox,
     {"KOLEKSİYON", "COLLECTION", "COLECCIÓN", "SAMMLUNG", "КОЛЛЕКЦИЯ", "COLLECTIE"}},
    {"buttonKoleksiyon",
     &LM::buttonKoleksiyon,
     Step::InfoBox,
     {"Koleksiyon", "Collection", "Colección", "Sammlung", "Коллекция", "Collectie"}},
    {"buttonOyna",
     &LM::buttonOyna,
     Step::InfoBox,
     {"Oyna", "Play", "Jugar", "Spielen", "Играть", "Spelen"}},
    // The Russian "ОК" is written in Cyrillic letters.
    {"buttonTamam",
     &LM::buttonTamam,
     Step::InfoBox,
     {"TAMAM", "OK", "¡VALE!", "OK", "\xD0\x9E\xD0\x9A", "OK"}},

    // Back-to-menu and exit confirmations.
    {"backToMenuText",
     &LM::backToMenuText,
     Step::QuitBoxes,
     {"ANA MENÜYE DÖN?", "RETURN TO MAIN MENU?", "¿VOLVER AL MENÚ PRINCIPAL?",
      "ZUR HAUPTMENÜ ZURÜCK?", "ВЕРНУТЬСЯ В ГЛАВНОЕ МЕНЮ?", "TERUG NAAR HET HOOFDMENU?"}},
    {"exitText",
     &LM::exitText,
     Step::QuitBoxes,
     {"OYUNU KAPAT?", "EXIT GAME?", "¿CERRAR EL JUEGO?", "SPIEL BEENDEN?", "ЗАКРЫТЬ ИГРУ?",
      "SPEL AFSLUITEN?"}},
    {"backToMenuYes", &LM::backToMenuYes, Step::QuitBoxes, kYes},
    {"exitYes", &LM::exitYes, Step::QuitBoxes, kYes},
    {"backToMenuNo", &LM::backToMenuNo, Step::QuitBoxes, kNo},
    {"exitNo", &LM::exitNo, Step::QuitBoxes, kNo},

    // Single labels of the menus, settings, rankings, nickname entry and loading screen.
    {"siralama",
     &LM::siralama,
     Step::TekText,
     {"Sıralama", "Rank", "Rango", "Rang", "Ранк", "Ranglijst"}},
    {"dilSecimi",
     &LM::dilSecimi,
     Step::TekText,
     {"DİL SEÇİMİ", "LANGUAGE", "IDIOMA", "SPRACHE", "ЯЗЫК", "TAAL"}},
    {"ayarlar",
     &LM::ayarlar,
     Step::TekText,
     {"AYARLAR", "SETTINGS", "AJUSTES", "EINSTELLUNGEN", "НАСТРОЙКИ", "INSTELLINGEN"}},
    {"sesler",
     &LM::sesler,
     Step::TekText,
     {"SESLER", "SOUNDS", "SONIDOS", "TÖNE", "ЗВУКИ", "GELUIDEN"}},
    {"haneler",
     &LM::haneler,
     Step::TekText,
     {"HANELER", "HOUSES", "CASAS", "HÄUSER", "ДОМА", "HUIZEN"}},
    {"kullanimSartlari",
     &LM::kullanimSartlari,
     Step::TekText,
     {"Kullanım Şartları", "Terms of Use", "Términos de Uso", "Nutzungsbedingungen",
      "Условия использования", "Gebruiksvoorwaarden"}},
    {"gizlilikPolitikasi",
     &LM::gizlilikPolitikasi,
     Step::TekText,
     {"Gizlilik Politikası", "Privacy Policy", "Política de Privacidad", "Datenschutzrichtlinie",
      "Политика конфиденциальности", "Privacybeleid"}},
    {"dilButton",
     &LM::dilButton,
     Step::TekText,
     {"Dil", "Language", "Idioma", "Sprache", "Язык", "Taal"}},
    {"izinButton",
     &LM::izinButton,
     Step::TekText,
     {"Reklam İzni", "Ad Consent", "Consentimiento de anuncios", "Werbe-Einwilligung",
      "Согласие на рекламу", "Advertentietoestemming"}},
    {"lisans",
     &LM::lisans,
     Step::TekText,
     {"Lisans", "Licence", "Licencia", "Lizenz", "Лицензия", "Licentie"}},
    {"izinTitle",
     &LM::izinTitle,
     Step::TekText,
     {"REKLAM İZNİ", "AD CONSENT", "ANUNCIOS", "WERBUNG", "РЕКЛАМА", "ADVERTENTIES"}},
    {"izinText",
     &LM::izinText,
     Step::TekText,
     {"Sana daha ilgili reklamlar gösterebilmemiz için verilerini kullanmamıza izin verir misin?",
      "May we use your data to show you more relevant ads?",
      "¿Podemos usar tus datos para mostrarte anuncios más relevantes?",
      "Dürfen wir deine Daten nutzen, um dir passendere Werbung zu zeigen?",
      "Можно ли использовать ваши данные, чтобы показывать более подходящую рекламу?",
      "Mogen we je gegevens gebruiken om je relevantere advertenties te tonen?"}},
    {"izinEvet", &LM::izinEvet, Step::TekText, kYes},
    {"izinHayir", &LM::izinHayir, Step::TekText, kNo},
    {"digerOyunlar",
     &LM::digerOyunlar,
     Step::TekText,
     {"DİĞER OYUNLARIMIZ", "OUR OTHER GAMES", "NUESTROS OTROS JUEGOS", "UNSERE ANDEREN SPIELE",
      "НАШИ ДРУГИЕ ИГРЫ", "ONZE ANDERE SPELLEN"}},
    {"digerOyunYok",
     &LM::digerOyunYok,
     Step::TekText,
     {"Yakında yeni oyunlar!", "More games are coming soon!", "¡Pronto habrá más juegos!",
      "Bald gibt es weitere Spiele!", "Скоро будут новые игры!", "Binnenkort meer spellen!"}},
    {"nick", &LM::nick, Step::TekText, {"İSİM", "NAME", "NOMBRE", "NAME", "ИМЯ", "NAAM"}},
    {"nickGonder",
     &LM::nickGonder,
     Step::TekText,
     {"GİRİŞ", "ENTER", "ENTRAR", "EINGABE", "ВХОД", "INVOEREN"}},
    {"nickAlert", &LM::nickAlert, Step::TekText, kFillAll, "@nickArea/alert"},
    {"nickPlaceHolder",
     &LM::nickPlaceHolder,
     Step::TekText,
     {"İsim..", "Name..", "Nombre..", "Name..", "Имя..", "Naam.."}},
    {"haftalik",
     &LM::haftalik,
     Step::TekText,
     {"HAFTALIK", "WEEKLY", "SEMANA", "WÖCHENTLICH", "НЕДЕЛЯ", "WEKELIJKS"}},
    {"genel",
     &LM::genel,
     Step::TekText,
     {"GENEL", "ALL-TIME", "GENERAL", "GESAMT", "ВСЕ ВРЕМЯ", "ALLE TIJDEN"}},
    {"puantablosu",
     &LM::puantablosu,
     Step::TekText,
     {"PUAN TABLOSU", "LEADERBOARD", "CLASIFICACIÓN", "BESTENLISTE", "ТУРНИРНАЯ ТАБЛИЦА",
      "RANGLIJST"}},
    {"loadingText",
     &LM::loadingText,
     Step::TekText,
     {"YÜKLENİYOR...", "LOADING...", "CARGANDO...", "WIRD GELADEN...", "ЗАГРУЗКА...", "LADEN..."}},
    {"sonrakiLevel",
     &LM::sonrakiLevel,
     Step::TekText,
     {"Sonraki Bölüm", "Next Level", "Siguiente Nivel", "Nächste Stufe", "Следующий уровень",
      "Volgend niveau"}},

    // Save and load panel.
    {"enteranceTitle",
     &LM::enteranceTitle,
     Step::SaveLoad,
     {"KAYDET/YÜKLE", "SAVE/LOAD", "GUARDAR/CARGAR", "SPEICHERN/LADEN", "СОХРАНИТЬ/ЗАГРУЗИТЬ",
      "OPSLAAN/LADEN"}},
    {"enteranceText",
     &LM::enteranceText,
     Step::SaveLoad,
     {"Oyunu kaydetmek ve kaldığın yeri hiç kaybetmemek için  email adresin ile kaydolabilir, "
      "göndereceğimiz şifre ile istediğin telefonda kaldığın yeri yükleyebilirsin!",
      "To save your progress and never lose your place, you can register with your email "
      "address. With the password we send, you can load your progress on any device!",
      "Para guardar tu progreso y no perder tu lugar, puedes registrarte con tu correo "
      "electrónico. Con la contraseña que te enviamos, ¡puedes cargar tu progreso en cualquier "
      "dispositivo!",
      "Um deinen Fortschritt zu speichern und deinen Stand nie zu verlieren, kannst du dich mit "
      "deiner E-Mail-Adresse registrieren. Mit dem Passwort, das wir senden, kannst du deinen "
      "Spielstand auf jedem Gerät laden!",
      "Чтобы сохранить свой прогресс и не потерять своё место, вы можете зарегистрироваться с "
      "помощью электронной почты. С паролем, который мы отправим, вы сможете загрузить прогресс "
      "на любом устройстве!",
      "Registreer je met je e-mailadres om je voortgang op te slaan en je plek nooit kwijt te "
      "raken. Met het wachtwoord dat we je sturen, laad je je voortgang op elk apparaat!"}},
    {"oyunumuKaydet", &LM::oyunumuKaydet, Step::SaveLoad, kSaveMyGame},
    {"kaydet", &LM::kaydet, Step::SaveLoad, kSaveMyGame, "@savePanel/Image/kaydetarea/kaydet"},
    {"kayitliOyunuYukle",
     &LM::kayitliOyunuYukle,
     Step::SaveLoad,
     {"KAYITLI OYUNU YÜKLE", "LOAD SAVED GAME", "CARGAR JUEGO GUARDADO",
      "GESPEICHERTES SPIEL LADEN", "ЗАГРУЗИТЬ СОХРАНЕННУЮ ИГРУ", "OPGESLAGEN SPEL LADEN"}},
    {"alert", &LM::alert, Step::SaveLoad, kFillAll, "@savePanel/Image/kaydetarea/alert"},
    {"loadAlert", &LM::loadAlert, Step::SaveLoad, kFillAll, "@savePanel/Image/yuklearea/alert"},
    {"saveText",
     &LM::saveText,
     Step::SaveLoad,
     {"Oyununu kaydetmek için lütfen email adresini gir. Sana oyununu istediğin zaman "
      "yükleyebileceğin bir şifre göndereceğiz",
      "To save your game, please enter your email address. We will send you a password to load "
      "your game anytime you want",
      "Para guardar tu juego, por favor ingresa tu correo electrónico. Te enviaremos una "
      "contraseña para cargar tu juego cuando quieras",
      "Um dein Spiel zu speichern, gib bitte deine E-Mail-Adresse ein. Wir senden dir ein "
      "Passwort, mit dem du dein Spiel jederzeit laden kannst",
      "Чтобы сохранить свою игру, пожалуйста, введите свой адрес электронной почты. Мы отправим "
      "вам пароль для загрузки игры в любое время",
      "Vul je e-mailadres in om je spel op te slaan. We sturen je een wachtwoord waarmee je je "
      "spel altijd kunt laden"}},
    {"oyunuYukle",
     &LM::oyunuYukle,
     Step::SaveLoad,
     {"OYUNU YÜKLE", "LOAD GAME", "CARGAR JUEGO", "SPIEL LADEN", "ЗАГРУЗИТЬ ИГРУ", "SPEL LADEN"}},
    {"passwordPlaceHolder",
     &LM::passwordPlaceHolder,
     Step::SaveLoad,
     {"Şifre..", "Password..", "Contraseña..", "Passwort..", "Пароль..", "Wachtwoord.."}},
    {"loadText",
     &LM::loadText,
     Step::SaveLoad,
     {"Oyununu yüklemek için lütfen oyunu kaydettiğinde sana verdiğimiz şifreyi ve email "
      "adresini gir",
      "To load your game, please enter the password and email address provided when you saved "
      "the game",
      "Para cargar tu juego, ingresa la contraseña y el correo electrónico que te "
      "proporcionamos al guardar el juego",
      "Um dein Spiel zu laden, gib bitte das Passwort und die E-Mail-Adresse ein, die du beim "
      "Speichern des Spiels erhalten hast",
      "Чтобы загрузить свою игру, введите пароль и адрес электронной почты, предоставленные при "
      "сохранении игры",
      "Vul het wachtwoord en het e-mailadres in die je kreeg toen je het spel opsloeg om je spel "
      "te laden"}},
    {"savedText",
     &LM::savedText,
     Step::SaveLoad,
     {"Kaldığınız yeri kaybetmemek için lütfen yükleme bilgilerinizi unutmayın", nullptr, nullptr,
      nullptr, nullptr, "Vergeet je inloggegevens niet, dan raak je je plek nooit kwijt"}},
    {"savedPass",
     &LM::savedPass,
     Step::SaveLoad,
     {"Şifre", "Password", "Contraseña", "Passwort", "Пароль", "Wachtwoord"}},

    // House-finished and game-finished panels.
    {"haneEndTebrikler",
     &LM::haneEndTebrikler,
     Step::HaneFinish,
     {"TEBRIKLER", "CONGRATULATIONS", "FELICIDADES", "GLÜCKWUNSCH", "ПОЗДРАВЛЯЕМ",
      "GEFELICITEERD"}},
    {"haneEndTebrikler2",
     &LM::haneEndTebrikler2,
     Step::HaneFinish,
     {"YENI HANE", "NEW HOUSE", "NUEVA CASA", "NEUES HAUS", "НОВЫЙ ДОМ", "NIEUW HUIS"}},
    {"haneEndTamamlandi",
     &LM::haneEndTamamlandi,
     Step::HaneFinish,
     {"Hanesi Tamamlandı!", "House Completed!", "¡Casa Completada!", "Haus abgeschlossen!",
      "Дом завершён!", "Huis voltooid!"}},
    {"haneEndHanesi",
     &LM::haneEndHanesi,
     Step::HaneFinish,
     {"Hanesi", "House", "Casa", "Haus", "Дом", "Huis"}},
    {"yenikutuphane",
     &LM::yenikutuphane,
     Step::HaneFinish,
     {"YENI KÜTÜPHANE", "NEW LIBRARY", "NUEVA BIBLIOTECA", "NEUE BIBLIOTHEK", "НОВАЯ БИБЛИОТЕКА",
      "NIEUWE BIBLIOTHEEK"}},
    {"kutuphaneHanesi",
     &LM::kutuphaneHanesi,
     Step::HaneFinish,
     {"Kütüphanesi", "Library", "Biblioteca", "Bibliothek", "Библиотека", "Bibliotheek"}},
    {"gameFinishTebrikler",
     &LM::gameFinishTebrikler,
     Step::HaneFinish,
     {"HANELER BITTI", "ALL HOUSES FINISHED", "TODAS LAS CASAS COMPLETADAS", "ALLE HÄUSER FERTIG",
      "ВСЕ ДОМА ЗАВЕРШЕНЫ", "ALLE HUIZEN VOLTOOID"}},
    {"allPuzzlesSolved",
     &LM::allPuzzlesSolved,
     Step::HaneFinish,
     {"Tüm soruları bitirdin!", "You finished all the puzzles!", "¡Terminaste todos los acertijos!",
      "Du hast alle Rätsel gelöst!", "Ты решил все головоломки!",
      "Je hebt alle puzzels opgelost!"}},
    {"newPuzzlesComingSoon",
     &LM::newPuzzlesComingSoon,
     Step::HaneFinish,
     {"Yeni, daha zor ve daha eğlenceli sorular ekliyor olacağız",
      "We will be adding new, more challenging and fun puzzles soon",
      "Pronto añadiremos nuevos acertijos, más desafiantes y divertidos",
      "Wir werden bald neue, noch herausfordernde und lustige Rätsel hinzufügen",
      "Мы скоро добавим новые, более сложные и интересные головоломки",
      "Binnenkort voegen we nieuwe, uitdagendere en leukere puzzels toe"}},
    {"siralamalariniyukselt",
     &LM::siralamalariniyukselt,
     Step::HaneFinish,
     {"Şimdi eski hanelerden rastgele bulmacalar gelecek. Onları hızlıca cevaplayarak "
      "sıralamalarda yükselebilirsin!",
      "Now random puzzles from old houses will appear. Answer them quickly to rise in the "
      "rankings!",
      "Ahora aparecerán acertijos aleatorios de casas anteriores. ¡Respóndelos rápidamente para "
      "subir en las clasificaciones!",
      "Jetzt erscheinen zufällige Rätsel aus alten Häusern. Beantworte sie schnell, um in den "
      "Ranglisten aufzusteigen!",
      "Теперь появятся случайные головоломки из старых домов. Отвечай быстро, чтобы подняться в "
      "рейтинге!",
      "Nu krijg je willekeurige puzzels uit eerdere huizen. Beantwoord ze snel om in de "
      "ranglijsten te stijgen!"}},
    {"gamefinishdevam", &LM::gamefinishdevam, Step::HaneFinish, kContinue},

    // The inbox and info depot screens and the contact form.
    {"inboxTitle",
     &LM::inboxTitle,
     Step::TekText,
     {"GELEN KUTUSU", "INBOX", "BANDEJA DE ENTRADA", "POSTEINGANG", "ВХОДЯЩИЕ", "POSTVAK IN"}},
    {"inboxEmpty",
     &LM::inboxEmpty,
     Step::TekText,
     {"Henüz mesajın yok.", "No messages yet.", "Aún no tienes mensajes.",
      "Noch keine Nachrichten.", "Сообщений пока нет.", "Nog geen berichten."}},
    {"bilgiDeposuTitle",
     &LM::bilgiDeposuTitle,
     Step::TekText,
     {"BİLGİ DEPOSU", "INFO DEPOT", "INFORMACIÓN", "INFO-DEPOT", "ИНФОРМАЦИЯ", "INFODEPOT"}},
    {"bilgiDeposuEmpty",
     &LM::bilgiDeposuEmpty,
     Step::TekText,
     {"Henüz yazı yok.", "Nothing here yet.", "Aún no hay nada aquí.", "Hier ist noch nichts.",
      "Здесь пока пусто.", "Hier staat nog niets."}},
    {"bizeYazinTitle", &LM::bizeYazinTitle, Step::TekText, kWriteToUs},
    {"bizeYazinButtonText", &LM::bizeYazinButtonText, Step::TekText, kWriteToUs},
    {"gonder",
     &LM::gonder,
     Step::TekText,
     {"GÖNDER", "SEND", "ENVIAR", "SENDEN", "ОТПРАВИТЬ", "VERSTUREN"}},
    {"bodyPlaceHolder",
     &LM::bodyPlaceHolder,
     Step::TekText,
     {"Mesajın..", "Your message..", "Tu mensaje..", "Deine Nachricht..", "Ваше сообщение..",
      "Je bericht.."},
     "@bizeYazinPanel/Image/bizeyazinarea/inputarea/bodyfield/Placeholder"},

    // Rate-us panel; its text is built from two pieces around the store's name below.
    {"rateTitle",
     &LM::rateTitle,
     Step::Rate,
     {"BİZİ DESTEKLER MİSİN?", "WILL YOU SUPPORT US?", "¿NOS APOYARÁS?", "UNTERSTÜTZT DU UNS?",
      "ПОДДЕРЖИТЕ НАС?", "STEUN JE ONS?"}},
    {"rateYes", &LM::rateYes, Step::Rate, kYes},
    {"rateLater",
     &LM::rateLater,
     Step::Rate,
     {"SONRA", "LATER", "MÁS TARDE", "SPÄTER", "ПОЗЖЕ", "LATER"}},
};

// The pieces are joined with nothing added between them, so each opening must keep its trailing
// space. Unlike the cells of kEntries, these and the ones in kRateSecond may not be nullptr,
// because setLocalizationRate joins them without a check.
constexpr Texts kRateFirst{
    "Sizleri mutlu etmek için çok çalışıyoruz! Oyunumuzu geliştirebilmemiz için bizi ",
    "We're working hard to make you happy! Could you support us on ",
    "¡Estamos trabajando duro para hacerte feliz! ¿Podrías apoyarnos en ",
    "Wir arbeiten hart daran, euch glücklich zu machen! Könntest du uns im ",
    "Мы усердно работаем, чтобы вас радовать! Не могли бы вы поддержать нас в ",
    "We werken hard om je blij te maken! Wil je ons steunen in de "};
// Each piece starts with exactly what must follow the store name: an apostrophe and suffix in
// Turkish, a comma in Russian and Dutch, a space in the others. For column 0 the join reads "Play
// Store'da destekler misin?".
constexpr Texts kRateSecond{"'da destekler misin?",
                            " to help us improve our game?",
                            " para ayudarnos a mejorar nuestro juego?",
                            " unterstützen, damit wir unser Spiel verbessern können?",
                            ", чтобы помочь улучшить нашу игру?",
                            ", zodat we ons spel kunnen verbeteren?"};
// The same in all six languages, but the pieces around it are fitted to it, with a Turkish suffix
// after it and a German or Dutch article before it, so another name may need changes there too.
constexpr const char* kStoreName = "Play Store";

using language_rules::column;

// Turns on one object of a group and turns off the rest by comparing pointers. With headsDe as
// shown, headsDe goes on and the other four go off. With a null shown, no existing object matches,
// so the whole group is hidden.
void showOnly(SceneObject* shown, std::initializer_list<SceneObject*> all) {
    for (SceneObject* o : all)
        if (o) o->setActive(o == shown);
}

}  // namespace

// First of the two ways a label gets its pointer. Rows with a path are asked for only when the
// scene data has the field, so the others stay null and awake can tell that they still need a
// lookup.
void LocalizationManager::readFields(FieldReader& r) {
    // Every label is optional: a panel that is not in the scene yet leaves its labels alone.
    for (const Entry& e : kEntries) {
        // Labels with a place of their own are looked up in awake unless the scene names them.
        if (e.path && !r.has(e.field)) continue;
        // Applying the member pointer to this object gives the member itself, so ref fills the
        // label in place.
        r.ref(e.field, this->*e.label, true);
    }
    // rateText and lang stand outside the table because their words are not a fixed cell: one is
    // put together from pieces, the other shows a language code. For the same reason they never
    // appear in the list of missing labels that start logs.
    r.ref("rateText", rateText, true);
    r.ref("lang", lang, true);
    // The logos and picture groups may be missing like the labels, so the setters that switch them
    // check for null before each call.
    r.ref("mainLogo", mainLogo, true);
    r.ref("loadingLogo", loadingLogo, true);
    r.ref("mainLogoEn", mainLogoEn, true);
    r.ref("loadingLogoEn", loadingLogoEn, true);
    r.ref("headsTr", headsTr, true);
    r.ref("headsEn", headsEn, true);
    r.ref("headsDe", headsDe, true);
    r.ref("headsRu", headsRu, true);
    r.ref("headsEs", headsEs, true);
}

// Second way a label gets its pointer, for rows whose object name is shared or differs from the
// field. It has to come after readFields, whose result wins, and before start, which reports and
// writes the labels.
void LocalizationManager::awake() {
    for (const Entry& e : kEntries) {
        // A reference, so that the assignment below changes the member; a plain copy of the
        // pointer would be lost at the end of the round.
        Label*& label = this->*e.label;
        // Two kinds of row are passed over: those the scene data has already filled, and those
        // without a path, for which there is nothing to search.
        if (label || !e.path) continue;
        // When no object is found at the path, the label stays null, start names it in the log and
        // the steps skip it.
        if (SceneObject* o = scene().find(e.path)) label = o->getComponent<Label>();
    }
}

void LocalizationManager::start() {
    // Gathers the names into one message instead of logging each. With only alert and loadAlert
    // missing, the text ends in "alert, loadAlert": the separator is empty for the first name and
    // a comma and space for later ones.
    std::string missing;
    for (const Entry& e : kEntries)
        if (!(this->*e.label)) missing += std::string(missing.empty() ? "" : ", ") + e.field;
    // Only a debug note: a missing label does not stop the start, and localizeAll runs in either
    // case.
    if (!missing.empty()) Log::debug("LocalizationManager: no label for " + missing);
    localizeAll();
}

// Works from its two arguments alone, without the engine, so it can be called for any pair of code
// and scene. The Dutch scene has to be tested first, because the lines below would send a stored
// "DU" to Turkish.
Lang LocalizationManager::screenLanguage(std::string_view storedCode, std::string_view sceneName) {
    // The Dutch edition: EN, ES, DE as stored, otherwise Dutch.
    if (sceneName == "MainDU") return language_rules::contentLanguage(storedCode, sceneName);
    // The comparison is exact and case-sensitive: "DE" gives German, while "de", an empty code or
    // "nolang" runs through all four tests and ends in Turkish.
    if (storedCode == "ES") return Lang::ES;
    if (storedCode == "DE") return Lang::DE;
    if (storedCode == "RU") return Lang::RU;
    if (storedCode == "EN") return Lang::EN;
    return Lang::TR;
}

// This object keeps no language between calls; the stored code and the scene name are asked for
// again each time, so a setter called later goes by what the two helpers return then.
Lang LocalizationManager::screenLanguage() {
    Engine& e = engine();
    return screenLanguage(language_rules::storedCode(e), language_rules::sceneName(e));
}

// No step reads what another one writes, and each works out the language for itself, so a single
// setter can also be called alone. Running everything again simply overwrites the texts and sets
// the visible pictures anew.
void LocalizationManager::localizeAll() {
    setDiamondEarnAdsLocalization();
    setEndSetLocalization();
    setInfoBoxLocalization();
    setLocalizationQuitBoxes();
    setLocalizationTekText();
    setLocalizationSaveLoad();
    setLocalizationHaneFinish();
    setLocalizationRate();
}

namespace {

// The common part of the eight setters. For the InfoBox step in Spanish, the column is 2, so the
// label sor gets "PREGUNTAR"; rows of other steps are left alone.
void applyStep(LocalizationManager& lm, Step step, Lang lang) {
    // The index must follow the order of Texts and stay below 6, since the array access further
    // down does no range check.
    const size_t col = column(lang);
    for (const Entry& e : kEntries) {
        // Goes through the whole table because the rows of a step need not stand together: TekText
        // has one group for menus and settings and another, near the end, for the inbox and
        // contact form.
        if (e.step != step) continue;
        Label* label = lm.*e.label;
        const char* text = e.texts[col];
        // Both tests are needed: the label is null when its panel is not in the scene, and the
        // text is null where the language has no words for that row.
        if (label && text) label->setText(text);
    }
}

}  // namespace

// Includes izle, which gets "İZLE" in Turkish and "BEKIJK" in Dutch and is left untouched in the
// other four languages.
void LocalizationManager::setDiamondEarnAdsLocalization() {
    applyStep(*this, Step::DiamondEarnAds, screenLanguage());
}

// Reads the language once and uses it for both words and pictures, so the two cannot differ within
// one call.
void LocalizationManager::setEndSetLocalization() {
    const Lang l = screenLanguage();
    applyStep(*this, Step::EndSet, l);
    // Dutch has no pictures of its own; it shares the English ones.
    SceneObject* shown = headsTr;
    // There is no default case: a language without a case of its own would keep headsTr, set just
    // above. A new language therefore needs a case here as well as a column in the tables.
    switch (l) {
        case Lang::TR:
            shown = headsTr;
            break;
        case Lang::EN:
        case Lang::DU:
            shown = headsEn;
            break;
        case Lang::ES:
            shown = headsEs;
            break;
        case Lang::DE:
            shown = headsDe;
            break;
        case Lang::RU:
            shown = headsRu;
            break;
    }
    // The list must name every picture group, including any added later, because showOnly cannot
    // hide a group it is not given and that one could stay visible beside the chosen one.
    showOnly(shown, {headsTr, headsEn, headsDe, headsRu, headsEs});
    // Hands the chosen group to GlobalManager so that both refer to the same pictures. If there is
    // no manager yet, or the chosen group is not in the scene, nothing is assigned and an earlier
    // value stays in place.
    if (GlobalManager::instance && shown) GlobalManager::instance->endOfSetHeads = shown;
}

// The daily puzzle and the collection each have two rows, one in capitals for the title and one in
// mixed case, because the texts are written as they stand and no case is changed here.
void LocalizationManager::setInfoBoxLocalization() {
    applyStep(*this, Step::InfoBox, screenLanguage());
}

// Covers two panels at once, back to menu and exit; their questions differ, but their answers come
// from the shared kYes and kNo.
void LocalizationManager::setLocalizationQuitBoxes() {
    applyStep(*this, Step::QuitBoxes, screenLanguage());
}

void LocalizationManager::setLocalizationTekText() {
    const Lang l = screenLanguage();
    applyStep(*this, Step::TekText, l);
    // Only the Turkish logo has words of its own here, so every other language, Dutch included,
    // takes the second pair. In each pair of main and loading logo, one is switched on and its
    // counterpart off, so both loops are needed to avoid showing two at once.
    const bool turkish = l == Lang::TR;
    for (SceneObject* o : {mainLogo, loadingLogo})
        if (o) o->setActive(turkish);
    for (SceneObject* o : {mainLogoEn, loadingLogoEn})
        if (o) o->setActive(!turkish);
    // Shows the code of the language actually on screen, not the stored one: with "DU" stored in
    // the standard scene, the words are Turkish and so is the code.
    if (lang) lang->setText(language_rules::code(l));
}

// Three of these labels, kaydet, alert and loadAlert, have paths into the save panel and usually
// depend on awake having found them; alert and loadAlert carry the same kFillAll text on two
// different forms.
void LocalizationManager::setLocalizationSaveLoad() {
    applyStep(*this, Step::SaveLoad, screenLanguage());
}

// Writes the house, library and game completion rows in one go, whichever of those panels is open,
// so their words are in place before a panel is shown.
void LocalizationManager::setLocalizationHaneFinish() {
    applyStep(*this, Step::HaneFinish, screenLanguage());
}

// The title and buttons come from the table; the main text is built here because the store name
// stands in the middle of the sentence.
void LocalizationManager::setLocalizationRate() {
    const Lang l = screenLanguage();
    applyStep(*this, Step::Rate, l);
    const size_t col = column(l);
    // The first piece is made a std::string because two plain character pointers cannot be added.
    // In English, column 1, the end reads "Could you support us on Play Store to help us improve
    // our game?".
    if (rateText) rateText->setText(std::string(kRateFirst[col]) + kStoreName + kRateSecond[col]);
}

}  // namespace qm
