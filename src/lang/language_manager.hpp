#pragma once
#include <string>

namespace qm {

// The short texts that code puts on screen while the game runs, in the player's language.
//
// Two groups pick their language differently. Group A follows the stored language code as it
// is ("DU" gives Dutch even in the standard edition). Group B follows the content language, so
// it matches the puzzles on screen ("DU" gives Turkish in "Main", anything but EN/ES/DE gives
// Dutch in "MainDU"). Nothing is cached: each call reads the stored code afresh.
class LanguageManager {
  public:
    // --- group A: stored code ---
    static std::string getLevel(int level);
    static std::string getYarinBuradaOlacak(int day);
    static std::string getTamam();
    // The reward panels' collect button, the in-game gift panel's title, and the notice that
    // butterflies need a connection.
    static std::string getTopla();
    static std::string getHediyeKutusu();
    static std::string getKelebekInternetYok();
    static std::string getGameFinished();
    static std::string getTamamlandi();
    static std::string getDevam();
    static std::string getNoDailyPuzzle();
    static std::string getDailyPuzzle();
    static std::string getDailyPuzzleForButton();
    static std::string getHane();
    static std::string getFikirlerinCokOnemli();
    static std::string getTumAlanlariDoldur();
    static std::string getProcessing();
    static std::string getGonderiliyor();
    static std::string getGonderildi();
    // The contact form when the server did not take the message.
    static std::string getGonderilemedi();

    // --- group B: content language ---
    // A house's title decorates a name from the content, so both follow the content language
    // and a title never mixes two languages.
    static std::string getHanesi(const std::string& hane);
    static std::string getKutuphanesi(const std::string& val);
    static std::string getCokMesaj();
    static std::string getKaydediliyor();
    static std::string getZatenKayitli();
    static std::string getKayitYapilamadi();
    static std::string getCokFazlaHataliDeneme();
    static std::string getYukleniyor();
    static std::string getYanlisSifreEmail();
    static std::string getYuklenemedi();
    static std::string getAcik();
    static std::string getKapali();
    static std::string getOduluAl();
    static std::string getOdulunHazirTitle();
    static std::string getOdulunHazirDesc();
    static std::string getOdulunKaciyorTitle();
    static std::string getOdulunKaciyorDesc();
    static std::string getArkaArkaya(int val);
    static std::string getWord();
    static std::string getGunHediyen(int val);
    static std::string getGiftInfoTitle();
    static std::string getGiftInfoDesc(int hour);
    static std::string getGunHediyenBuradaOlacak(int val);
    static std::string getKacinciGun(int val);
    static std::string getDay(int val);
    static std::string getXSoru(int val);
    static std::string getHazir();
    // A hint asked for with fewer diamonds than it costs.
    static std::string getElmasYetersiz();
    // The game state could not be written (a full disk); the game keeps trying.
    static std::string getKaydedilemedi();
};

}  // namespace qm
