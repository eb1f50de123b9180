/*
 * Supplies the expected side of the label checks, as a constant table searched first by label name
 * and then by language column. The session test walks the rows from the top, compares the name as
 * text and takes the first matching row whose entry in its column is not null. That word becomes
 * the end of an expect line in the script the game binary runs. The column numbers in the session
 * list and the order of the words here must therefore agree, or a language is checked against
 * another one's words. The table holds constants, so it needs no setup or order of use.
 */
#pragma once
#include <array>
#include <cstddef>

// The words a player must read on the main scene's fixed labels, per language, written out
// here on their own so that a slip in the game's table shows. Columns: TR, EN, ES, DE, RU, then
// the Dutch edition's own words. nullptr: the label keeps what the scene lays out.
namespace qm::test {

using ScreenWords = std::array<const char*, 6>;

// One row of the table. It is a plain aggregate, which is what lets the rows below be written as a
// name followed by a braced list of words. A seventh word in a row does not compile, but a row
// with too few does: the entries left out at the end become nullptr. A row that stops after five
// words thus looks exactly like one whose Dutch label has no expected text, so count the words
// when adding a row.
struct ScreenText {
    // The lookup key. The session test builds a std::string from it, so it must not be null, and
    // the match is exact, odd spellings such as enteranceText included. That test also uses the
    // same names in its script paths: the word for sor is expected at @sor. A name that matches no
    // row makes the lookup report "no words for" that name and return an empty text. If a name
    // stood in two rows, the upper row would win wherever its word is not null.
    const char* field;  // the LocalizationManager field that holds the label
    // Indexed by the session's column, 0 to 5. The Dutch session reads column 5 although it starts
    // the game with --lang fr, so the index follows the expected words and not the start option. A
    // nullptr counts as no match in the lookup: asking for izle in column 0 gives the Turkish
    // word, while column 1 finds nothing in any row and fails the test. Check a label in a
    // language only where its entry here is set.
    ScreenWords words;
};

// To follow one lookup: haneler in column 3 passes over the rows above it, stops at its own row
// and gives HÄUSER, and the script line reads "expect @haneler text HÄUSER". Long texts are split
// into adjacent literals that the compiler joins with nothing between them, so the space at the
// end of a piece is part of the sentence. A text with a line break, such as adNotLoaded, would
// split that one-line command in two. Being inline, the table can be included by several test
// sources without clashing definitions.
inline constexpr ScreenText kScreenTexts[] = {
    {"sonrakiHaneye",
     {"Sonraki haneye", "For the next house", "Para la siguiente casa quedan",
      "Für das nächste Haus bleiben", "До следующего дома осталось", "Tot het volgende huis nog"}},
    {"soruKaldi", {"kelime kaldı", "words left", "palabras", "Wörter übrig", "слов", "woorden"}},
    {"odulseniBekliyor",
     {"ÖDÜL SENİ BEKLİYOR!", "CLAIM YOUR REWARD!", "¡EL PREMIO TE ESTÁ ESPERANDO!",
      "HOLEN SIE SICH IHRE BELOHNUNG!", "ПОЛУЧИТЬ СВОЮ НАГРАДУ!", "JE BELONING WACHT OP JE!"}},
    {"topla", {"TOPLA", "CLAIM", "RECLAMAR", "EINLÖSEN", "ПОЛУЧИТЬ", "OPHALEN"}},
    {"izle", {"İZLE", nullptr, nullptr, nullptr, nullptr, "BEKIJK"}},
    {"backToMenuText",
     {"ANA MENÜYE DÖN?", "RETURN TO MAIN MENU?", "¿VOLVER AL MENÚ PRINCIPAL?",
      "ZUR HAUPTMENÜ ZURÜCK?", "ВЕРНУТЬСЯ В ГЛАВНОЕ МЕНЮ?", "TERUG NAAR HET HOOFDMENU?"}},
    {"exitText",
     {"OYUNU KAPAT?", "EXIT GAME?", "¿CERRAR EL JUEGO?", "SPIEL BEENDEN?", "ЗАКРЫТЬ ИГРУ?",
      "SPEL AFSLUITEN?"}},
    {"exitYes", {"EVET", "YES", "SÍ", "JA", "ДА", "JA"}},
    {"backToMenuNo", {"HAYIR", "NO", "NO", "NEIN", "НЕТ", "NEE"}},
    {"sesler", {"SESLER", "SOUNDS", "SONIDOS", "TÖNE", "ЗВУКИ", "GELUIDEN"}},
    {"mainGunlukBulmacaText",
     {"Günlük Bulmaca", "Daily Puzzle", "Puzzle Diario", "Tägliches Rätsel", "Пазл Дня",
      "Dagelijkse Puzzel"}},
    {"ayarlar", {"AYARLAR", "SETTINGS", "AJUSTES", "EINSTELLUNGEN", "НАСТРОЙКИ", "INSTELLINGEN"}},
    {"haneler", {"HANELER", "HOUSES", "CASAS", "HÄUSER", "ДОМА", "HUIZEN"}},
    {"kullanimSartlari",
     {"Kullanım Şartları", "Terms of Use", "Términos de Uso", "Nutzungsbedingungen",
      "Условия использования", "Gebruiksvoorwaarden"}},
    {"gizlilikPolitikasi",
     {"Gizlilik Politikası", "Privacy Policy", "Política de Privacidad", "Datenschutzrichtlinie",
      "Политика конфиденциальности", "Privacybeleid"}},
    {"nickAlert",
     {"Lütfen tüm alanları doldurun", "Please fill in all fields",
      "Por favor, completa todos los campos", "Bitte alle Felder ausfüllen",
      "Пожалуйста, заполните все поля", "Vul alle velden in"}},
    {"genel", {"GENEL", "ALL-TIME", "GENERAL", "GESAMT", "ВСЕ ВРЕМЯ", "ALLE TIJDEN"}},
    {"puantablosu",
     {"PUAN TABLOSU", "LEADERBOARD", "CLASIFICACIÓN", "BESTENLISTE", "ТУРНИРНАЯ ТАБЛИЦА",
      "RANGLIJST"}},
    {"adNotLoaded",
     {"Reklam henüz yüklenmedi!\nBiraz sonra tekrar dener misin ? ",
      "Ad has not loaded yet!\nCould you try again in a moment?",
      "¡El anuncio aún no se ha cargado!\n¿Podrías intentarlo de nuevo en un momento?",
      "Anzeige wurde noch nicht geladen!\nKönntest du es in einem Moment erneut versuchen?",
      "Реклама еще не загрузилась!\nМожешь попробовать еще раз через некоторое время?",
      "De advertentie is nog niet geladen!\nWil je het zo nog eens proberen?"}},
    {"loadingText",
     {"YÜKLENİYOR...", "LOADING...", "CARGANDO...", "WIRD GELADEN...", "ЗАГРУЗКА...", "LADEN..."}},
    {"arkadasinaSorText",
     {"Kelimeyi bulamadıysan arkadaşına sormaya ne dersin?", "Can't find the word? Ask a friend!",
      "¿No puedes encontrar la palabra? ¿Por qué no le preguntas a un amigo?",
      "Kannst du das Wort nicht finden? Frag doch einen Freund!",
      "Не можешь найти слово? Почему бы не спросить друга?",
      "Kun je het woord niet vinden? Vraag het aan een vriend!"}},
    {"sor", {"SOR", "ASK", "PREGUNTAR", "FRAGEN", "СПРОСИТЬ", "VRAGEN"}},
    {"buttonTamam", {"TAMAM", "OK", "¡VALE!", "OK", "\xD0\x9E\xD0\x9A", "OK"}},
    {"enteranceText",
     {"Oyunu kaydetmek ve kaldığın yeri hiç kaybetmemek için  email adresin ile kaydolabilir, "
      "göndereceğimiz "
      "şifre ile istediğin telefonda kaldığın yeri yükleyebilirsin!",
      "To save your progress and never lose your place, you can register with your email address. "
      "With the "
      "password we send, you can load your progress on any device!",
      "Para guardar tu progreso y no perder tu lugar, puedes registrarte con tu correo "
      "electrónico. Con la "
      "contraseña que te enviamos, ¡puedes cargar tu progreso en cualquier dispositivo!",
      "Um deinen Fortschritt zu speichern und deinen Stand nie zu verlieren, kannst du dich mit "
      "deiner "
      "E-Mail-Adresse registrieren. Mit dem Passwort, das wir senden, kannst du deinen Spielstand "
      "auf jedem "
      "Gerät laden!",
      "Чтобы сохранить свой прогресс и не потерять своё место, вы можете зарегистрироваться с "
      "помощью "
      "электронной почты. С паролем, который мы отправим, вы сможете загрузить прогресс на любом "
      "устройстве!",
      "Registreer je met je e-mailadres om je voortgang op te slaan en je plek nooit kwijt te "
      "raken. Met het "
      "wachtwoord dat we je sturen, laad je je voortgang op elk apparaat!"}},
    {"kayitliOyunuYukle",
     {"KAYITLI OYUNU YÜKLE", "LOAD SAVED GAME", "CARGAR JUEGO GUARDADO",
      "GESPEICHERTES SPIEL LADEN", "ЗАГРУЗИТЬ СОХРАНЕННУЮ ИГРУ", "OPGESLAGEN SPEL LADEN"}},
    {"kaydet",
     {"OYUNUMU KAYDET", "SAVE MY GAME", "GUARDAR MI JUEGO", "SPIEL SPEICHERN", "СОХРАНИТЬ ИГРУ",
      "MIJN SPEL OPSLAAN"}},
    {"savedText",
     {"Kaldığınız yeri kaybetmemek için lütfen yükleme bilgilerinizi unutmayın", nullptr, nullptr,
      nullptr, nullptr, "Vergeet je inloggegevens niet, dan raak je je plek nooit kwijt"}},
    {"loadText",
     {"Oyununu yüklemek için lütfen oyunu kaydettiğinde sana verdiğimiz şifreyi ve email adresini "
      "gir",
      "To load your game, please enter the password and email address provided when you saved the "
      "game",
      "Para cargar tu juego, ingresa la contraseña y el correo electrónico que te proporcionamos "
      "al guardar el "
      "juego",
      "Um dein Spiel zu laden, gib bitte das Passwort und die E-Mail-Adresse ein, die du beim "
      "Speichern des "
      "Spiels erhalten hast",
      "Чтобы загрузить свою игру, введите пароль и адрес электронной почты, предоставленные при "
      "сохранении "
      "игры",
      "Vul het wachtwoord en het e-mailadres in die je kreeg toen je het spel opsloeg om je spel "
      "te laden"}},
    {"haneEndTamamlandi",
     {"Hanesi Tamamlandı!", "House Completed!", "¡Casa Completada!", "Haus abgeschlossen!",
      "Дом завершён!", "Huis voltooid!"}},
    {"gameFinishTebrikler",
     {"HANELER BITTI", "ALL HOUSES FINISHED", "TODAS LAS CASAS COMPLETADAS", "ALLE HÄUSER FERTIG",
      "ВСЕ ДОМА ЗАВЕРШЕНЫ", "ALLE HUIZEN VOLTOOID"}},
    {"newPuzzlesComingSoon",
     {"Yeni, daha zor ve daha eğlenceli sorular ekliyor olacağız",
      "We will be adding new, more challenging and fun puzzles soon",
      "Pronto añadiremos nuevos acertijos, más desafiantes y divertidos",
      "Wir werden bald neue, noch herausfordernde und lustige Rätsel hinzufügen",
      "Мы скоро добавим новые, более сложные и интересные головоломки",
      "Binnenkort voegen we nieuwe, uitdagendere en leukere puzzels toe"}},
    {"siralamalariniyukselt",
     {"Şimdi eski hanelerden rastgele bulmacalar gelecek. Onları hızlıca cevaplayarak "
      "sıralamalarda "
      "yükselebilirsin!",
      "Now random puzzles from old houses will appear. Answer them quickly to rise in the "
      "rankings!",
      "Ahora aparecerán acertijos aleatorios de casas anteriores. ¡Respóndelos rápidamente para "
      "subir en las "
      "clasificaciones!",
      "Jetzt erscheinen zufällige Rätsel aus alten Häusern. Beantworte sie schnell, um in den "
      "Ranglisten "
      "aufzusteigen!",
      "Теперь появятся случайные головоломки из старых домов. Отвечай быстро, чтобы подняться в "
      "рейтинге!",
      "Nu krijg je willekeurige puzzels uit eerdere huizen. Beantwoord ze snel om in de "
      "ranglijsten te "
      "stijgen!"}},
    {"gamefinishdevam", {"DEVAM", "CONTINUE", "CONTINUAR", "WEITER", "ПРОДОЛЖИТЬ", "DOORGAAN"}},
    {"rateTitle",
     {"BİZİ DESTEKLER MİSİN?", "WILL YOU SUPPORT US?", "¿NOS APOYARÁS?", "UNTERSTÜTZT DU UNS?",
      "ПОДДЕРЖИТЕ НАС?", "STEUN JE ONS?"}},
    // Built from two pieces around the store's name.
    {"rateText",
     {"Sizleri mutlu etmek için çok çalışıyoruz! Oyunumuzu geliştirebilmemiz için bizi Play "
      "Store'da destekler "
      "misin?",
      "We're working hard to make you happy! Could you support us on Play Store to help us improve "
      "our game?",
      "¡Estamos trabajando duro para hacerte feliz! ¿Podrías apoyarnos en Play Store para "
      "ayudarnos a mejorar "
      "nuestro juego?",
      "Wir arbeiten hart daran, euch glücklich zu machen! Könntest du uns im Play Store "
      "unterstützen, damit wir "
      "unser Spiel verbessern können?",
      "Мы усердно работаем, чтобы вас радовать! Не могли бы вы поддержать нас в Play Store, чтобы "
      "помочь "
      "улучшить нашу игру?",
      "We werken hard om je blij te maken! Wil je ons steunen in de Play Store, zodat we ons spel "
      "kunnen "
      "verbeteren?"}},
    {"lang", {"TR", "EN", "ES", "DE", "RU", "DU"}},
};

}  // namespace qm::test
