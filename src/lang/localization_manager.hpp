#pragma once
#include <string>
#include <string_view>

#include "engine/scene/component.hpp"
#include "lang/language_rules.hpp"

namespace qm {

class Label;
class SceneObject;

// Puts the player's language on the main scene's fixed labels when the scene starts, and shows
// that language's logos and end-of-set pictures. The scene is laid out with Turkish words; a
// label a language has no text for keeps what it was laid out with.
//
// In the standard edition the stored code picks the words: "EN", "ES", "DE", "RU", and Turkish
// for anything else, "DU" included. The Dutch edition ("MainDU") shows Dutch words instead of
// Turkish ones, following its content language (stored "EN", "ES", "DE" keep their own words),
// with the logo and pictures of the non-Turkish languages: a Dutch player should not read
// Turkish buttons over Dutch puzzles.
class LocalizationManager : public Component {
  public:
    const char* typeName() const override { return "LocalizationManager"; }
    void readFields(FieldReader& r) override;
    void awake() override;
    void start() override;

    // Which words a scene shows for a stored code.
    static Lang screenLanguage(std::string_view storedCode, std::string_view sceneName);
    // The same for the running game.
    Lang screenLanguage();

    // All steps, in their order.
    void localizeAll();
    void setDiamondEarnAdsLocalization();
    void setEndSetLocalization();
    void setInfoBoxLocalization();
    void setLocalizationQuitBoxes();
    void setLocalizationTekText();
    void setLocalizationSaveLoad();
    void setLocalizationHaneFinish();
    void setLocalizationRate();

    // --- play flow and menus ---
    Label* sonrakiHaneye = nullptr;
    Label* soruKaldi = nullptr;
    Label* elmasKazandin = nullptr;
    Label* topla = nullptr;
    Label* odulseniBekliyor = nullptr;
    Label* backToMenuText = nullptr;
    Label* exitText = nullptr;
    Label* backToMenuYes = nullptr;
    Label* exitYes = nullptr;
    Label* backToMenuNo = nullptr;
    Label* exitNo = nullptr;
    Label* siralama = nullptr;
    Label* dilSecimi = nullptr;
    Label* ayarlar = nullptr;
    Label* sesler = nullptr;
    Label* haneler = nullptr;
    Label* kullanimSartlari = nullptr;
    Label* gizlilikPolitikasi = nullptr;
    Label* dilButton = nullptr;
    Label* izinButton = nullptr;
    Label* lisans = nullptr;
    Label* izinTitle = nullptr;
    Label* izinText = nullptr;
    Label* izinEvet = nullptr;
    Label* izinHayir = nullptr;
    Label* digerOyunlar = nullptr;
    Label* digerOyunYok = nullptr;
    Label* nick = nullptr;
    Label* nickGonder = nullptr;
    Label* nickAlert = nullptr;
    Label* nickPlaceHolder = nullptr;
    Label* haftalik = nullptr;
    Label* genel = nullptr;
    Label* puantablosu = nullptr;
    Label* adNotLoaded = nullptr;
    Label* loadingText = nullptr;
    Label* arkadasinaSorText = nullptr;
    Label* sor = nullptr;
    Label* sonrakiLevel = nullptr;
    Label* izle = nullptr;
    Label* mainGunlukBulmacaText = nullptr;
    Label* titleGunlukBulmacaText = nullptr;
    Label* titleKoleksiyon = nullptr;
    Label* buttonKoleksiyon = nullptr;
    Label* buttonOyna = nullptr;
    Label* buttonTamam = nullptr;
    Label* lang = nullptr;

    // --- inbox, info depot and contact form ---
    Label* inboxTitle = nullptr;
    Label* inboxEmpty = nullptr;
    Label* bilgiDeposuTitle = nullptr;
    Label* bilgiDeposuEmpty = nullptr;
    Label* bizeYazinTitle = nullptr;
    Label* bizeYazinButtonText = nullptr;
    Label* gonder = nullptr;
    Label* bodyPlaceHolder = nullptr;

    // --- save and load panel ---
    Label* enteranceTitle = nullptr;
    Label* enteranceText = nullptr;
    Label* oyunumuKaydet = nullptr;
    Label* kaydet = nullptr;
    Label* kayitliOyunuYukle = nullptr;
    Label* alert = nullptr;
    Label* loadAlert = nullptr;
    Label* saveText = nullptr;
    Label* oyunuYukle = nullptr;
    Label* passwordPlaceHolder = nullptr;
    Label* loadText = nullptr;
    Label* savedText = nullptr;
    Label* savedPass = nullptr;

    // --- house and game completion ---
    Label* haneEndTebrikler = nullptr;
    Label* haneEndTebrikler2 = nullptr;
    Label* haneEndTamamlandi = nullptr;
    Label* haneEndHanesi = nullptr;
    Label* yenikutuphane = nullptr;
    Label* kutuphaneHanesi = nullptr;
    Label* gameFinishTebrikler = nullptr;
    Label* allPuzzlesSolved = nullptr;
    Label* newPuzzlesComingSoon = nullptr;
    Label* siralamalariniyukselt = nullptr;
    Label* gamefinishdevam = nullptr;
    Label* araEkranDevam = nullptr;

    // --- rate-us panel ---
    Label* rateText = nullptr;
    Label* rateTitle = nullptr;
    Label* rateYes = nullptr;
    Label* rateLater = nullptr;

    // --- screen groups ---
    SceneObject* mainLogo = nullptr;
    SceneObject* loadingLogo = nullptr;
    SceneObject* mainLogoEn = nullptr;
    SceneObject* loadingLogoEn = nullptr;
    SceneObject* headsTr = nullptr;
    SceneObject* headsEn = nullptr;
    SceneObject* headsDe = nullptr;
    SceneObject* headsRu = nullptr;
    SceneObject* headsEs = nullptr;
};

}  // namespace qm
